// A fuzz target's function run outside libFuzzer on every input kept in the tree, so that the
// regression inputs and seeds replay in every build, under ctest.
// usage: TARGET_replay PATH...  (files, or folders whose files, dot files aside, are replayed)
// Fails when a file cannot be read or no input at all was replayed.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

// Replays the file's bytes; false when it cannot be read whole, which must not pass as an empty
// input.
bool replay(const std::filesystem::path &file) {
  std::FILE *in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    std::perror(file.c_str());
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool read_whole = std::ferror(in) == 0;
  std::fclose(in);
  if (!read_whole) {
    std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
    return false;
  }
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

} // namespace

int main(int argc, char **argv) {
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path = argv[i];
    if (!std::filesystem::exists(path)) {
      std::fprintf(stderr, "%s does not exist\n", argv[i]);
      return 1;
    }
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(path)) {
      for (const auto &entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
          files.push_back(entry.path());
        }
      }
    } else {
      files.push_back(path);
    }
    for (const std::filesystem::path &file : files) {
      if (!replay(file)) {
        return 1;
      }
      ++replayed;
    }
  }
  std::printf("replayed %zu inputs\n", replayed);
  // Nothing replayed is a path that lost its inputs, not a pass.
  return replayed > 0 ? 0 : 1;
}
