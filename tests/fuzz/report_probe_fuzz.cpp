// A target that fails on purpose, for the fuzz runner's check that findings
// come out readable: given an input that starts with "overflow" it reads one
// byte past a heap block, and the runner expects the report to name
// read_past_end and the line marked below. Nothing else in the project uses it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Not inlined, so that the report has a frame of this name to show.
[[gnu::noinline]] int read_past_end(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> copy(data, data + size);
  return copy.data()[size];  // report-probe: the read past the end
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr char trigger[] = "overflow";
  if (size >= sizeof trigger - 1 && std::memcmp(data, trigger, sizeof trigger - 1) == 0) {
    return read_past_end(data, size);
  }
  return 0;
}
