# The home origin is compiled in, and written into page scripts, so it must be
# a bare https origin: scheme, lower-case host, optional port. Anything else
# (a path, a query, user info, quotes, spaces) is refused here, at configure
# time, rather than producing a broken or injectable script.
set(TOVARU_HOME_ORIGIN "https://tovaru.quendo.io" CACHE STRING
    "The https origin of the Tovaru service, e.g. https://tovaru.quendo.io")

function(tovaru_check_home_origin value)
  if(NOT value MATCHES "^https://([a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*)(:([0-9]+))?$")
    message(FATAL_ERROR
      "TOVARU_HOME_ORIGIN must be an https origin such as https://tovaru.quendo.io "
      "(lower-case host, optional port; no path, query, fragment or user info), "
      "not '${value}'.")
  endif()
  set(host "${CMAKE_MATCH_1}")
  set(port "${CMAKE_MATCH_6}")
  set(text "https://${host}")
  if(NOT port STREQUAL "")
    if(port MATCHES "^0" OR port GREATER 65535)
      message(FATAL_ERROR "TOVARU_HOME_ORIGIN has an invalid port: '${value}'.")
    endif()
    # The default port is left out, as browsers serialise the origin.
    if(NOT port EQUAL 443)
      set(text "${text}:${port}")
    endif()
  endif()
  set(TOVARU_HOME_ORIGIN_TEXT "${text}" PARENT_SCOPE)
endfunction()
