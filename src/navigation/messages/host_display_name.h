#pragma once

#include <cstddef>
#include <string>

#include "url/url.h"

namespace tovaru {

// Characters a named destination may take in the window's message bar. In
// the window's 10-point sans-serif font 48 host characters measure 330-385
// pixels, so the name stays on one line within the window's narrowest width
// (420 pixels), and the whole sentence with its button stays on one line at
// the default width in both languages. Almost every real host is shorter and
// is shown untouched.
inline constexpr std::size_t kHostDisplayBudget = 48;

// The destination of a web address as a person should read it before
// choosing to open it: the host in its ASCII form (look-alike letters in an
// international name cannot pass for another site), "http://" in front when
// the scheme is not https, ":port" after it when the URL names one, never the
// user name or password. A host longer than the budget is shortened in the
// middle with "…", keeping its registrable domain ("example.co.uk": whose
// site it is) in full, so a host built as "tovaru.quendo.io.login…" still
// ends in the site it really opens. IP addresses are shown as they are
// (IPv6 in brackets). The result fits the budget, except that a registrable
// domain longer than the budget on its own is still shown whole; only its
// labels past 63 characters, which no registry can hand out, are shortened.
// Empty for a URL without a host.
std::string host_display_name(const Url& url, std::size_t budget = kHostDisplayBudget);

}  // namespace tovaru
