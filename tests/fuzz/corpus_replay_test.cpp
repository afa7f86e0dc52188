// Every file of the fuzz corpus, seeds and findings alike, through the same checks the
// fuzz targets make, in the ordinary test builds: a fixed finding stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define LLVMFuzzerTestOneInput pictureFuzzOne
#include "../../fuzz/picture_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput sceneFuzzOne
#include "../../fuzz/scene_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput inputScriptFuzzOne
#define PEEKSHOT_FUZZ_EVERY_LINE 1
#include "../../fuzz/input_script_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput storeFuzzOne
#include "../../fuzz/store_fuzzer.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

using FuzzOne = int (*)(const uint8_t*, size_t);

void replay(const std::string& target, FuzzOne one) {
  fs::path dir = fs::path(PEEKSHOT_FIXTURES) / ".." / ".." / "fuzz" / "corpus" / target;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    // A broken promise aborts inside, which fails the whole run with the file's name above.
    EXPECT_EQ(one(bytes.data(), bytes.size()), 0);
    ++files;
  }
  EXPECT_GT(files, 3) << target;
}

TEST(FuzzCorpus, PictureInputsEndWithAPictureOrAReason) {
  replay("picture", pictureFuzzOne);
}
TEST(FuzzCorpus, SceneFilesLoadOrFailCleanly) {
  replay("scene", sceneFuzzOne);
}
TEST(FuzzCorpus, InputScriptsParseOrSayWhere) {
  replay("input_script", inputScriptFuzzOne);
}
TEST(FuzzCorpus, DamagedStoreFilesNeverLoseASave) {
  replay("store", storeFuzzOne);
}

}  // namespace
