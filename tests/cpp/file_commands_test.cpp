/*
 * Checks the file commands against real files in a scratch folder, mostly by comparing the exact
 * JSON text they return. Reads decode text or turn images into data URLs, folder reads gather both
 * kinds, and writes report a byte count. Failures come back in an error field of the answer. The
 * two read commands take an optional size limit, and the limit tests first measure a full answer,
 * then pass its length back as the limit.
 */
#include "main/commands/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "scratch_folder.h"

namespace fs = std::filesystem;
using namespace quirn::host;
using quirn::testing::ScratchFolder;
using quirn::testing::slurp;

namespace {

const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures" / "encodings";

// The message is pasted in without JSON escaping, so an expected error containing a quote or
// backslash would have to be given already escaped.
std::string failure(const std::string& error) {
  return R"({"content":"","name":"","size":0,"error":")" + error + R"("})";
}

// ---- read_file ----

TEST(ReadFile, AnswersDecodedTextWithItsEncoding) {
  ScratchFolder dir;
  // Size counts the 17 bytes on disk: 4 for the heading, 1 newline, 8 with the quotes, 1 tab and 3
  // letters. The backslashes JSON adds do not count.
  const auto path = dir.write("notes.md", "# Hi\n\"quoted\"\ttab");
  EXPECT_EQ(read_file(path), R"({"content":"# Hi\n\"quoted\"\ttab","name":"notes.md","size":17,"encoding":"UTF-8"})");
}

TEST(ReadFile, EmptyFileIsEmptyUtf8Text) {
  ScratchFolder dir;
  EXPECT_EQ(read_file(dir.write("empty.md", "")), R"({"content":"","name":"empty.md","size":0,"encoding":"UTF-8"})");
}

TEST(ReadFile, ImageBecomesADataUrlWithoutEncoding) {
  ScratchFolder dir;
  EXPECT_EQ(read_file(dir.write("Logo.PNG", "abc")),
            R"({"content":"data:image/png;base64,YWJj","name":"Logo.PNG","size":3})");
  // A file called only ".png" is an image without an extension.
  EXPECT_EQ(read_file(dir.write(".png", "a")),
            R"({"content":"data:application/octet-stream;base64,YQ==","name":".png","size":1})");
}

TEST(ReadFile, AnyOtherNameIsDecodedAsText) {
  ScratchFolder dir;
  // A .pdf name has no image ending, so the bytes go through encoding detection. Size stays that
  // of the GBK bytes, although the content is returned as UTF-8.
  const auto gbk = slurp(kFixtures / "zh-hans.gbk.txt");
  const auto answer = nlohmann::json::parse(read_file(dir.write("report.pdf", gbk)));
  EXPECT_EQ(answer["content"], slurp(kFixtures / "zh-hans.utf-8.txt"));
  EXPECT_EQ(answer["encoding"], "GBK");
  EXPECT_EQ(answer["size"], gbk.size());
}

TEST(ReadFile, NameIsTheFinalComponentMadeValidText) {
  ScratchFolder dir;
  fs::create_directory(dir.path() / "sub");
  // JSON text must be UTF-8, and the lone 0xFF is not, so the reported name carries U+FFFD (EF BF
  // BD) in its place. The file is still opened by its original bytes, as the content shows.
  const auto answer = nlohmann::json::parse(read_file(dir.write("sub/bad\xFFname.md", "x")));
  EXPECT_EQ(answer["name"], "bad\xEF\xBF\xBDname.md");
  EXPECT_EQ(answer["content"], "x");
}

struct FailureCase {
  const char* label;
  std::string (*make)(const ScratchFolder&);
  const char* error;
};

class ReadFileFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReadFileFailures, AreAnsweredInTheErrorField) {
  ScratchFolder dir;
  EXPECT_EQ(read_file(GetParam().make(dir)), failure(GetParam().error)) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadFileFailures,
    ::testing::Values(
        FailureCase{"missing", [](const ScratchFolder& d) { return d / "missing.md"; },
                    "No such file or directory (os error 2)"},
        FailureCase{"folder", [](const ScratchFolder& d) { return d.path().string(); }, "Is a directory (os error 21)"},
        FailureCase{"under a file", [](const ScratchFolder& d) { return d.write("plain", "x") + "/a.md"; },
                    "Not a directory (os error 20)"},
        // A regular file that cannot be read even by root.
        FailureCase{"unreadable", [](const ScratchFolder&) { return std::string("/proc/self/mem"); },
                    "Input/output error (os error 5)"},
        // Past what the page could take as one string: refused before reading.
        FailureCase{"too large",
                    [](const ScratchFolder& d) {
                      const auto path = d.write("huge.md", "");
                      fs::resize_file(path, kMaxAnswerBytes + 1);  // sparse: no disk used
                      return path;
                    },
                    "File too large (os error 27)"}));

TEST(ReadFile, AnswerJustOverTheLimitIsAnError) {
  ScratchFolder dir;
  // The limit applies to the finished JSON, not the file: 300 image bytes become 400 base64
  // characters, 100 control bytes become 600 characters, and EUC-KR text changes length when
  // turned into UTF-8.
  for (const auto& path : {dir.write("a.md", std::string(300, 'x')), dir.write("a.png", std::string(300, 'x')),
                           dir.write("c.md", std::string(100, '\x01')),  // each one \u0001 in JSON
                           dir.write("k.md", slurp(kFixtures / "ko.euc-kr.txt"))}) {
    const std::string full = read_file(path);
    ASSERT_EQ(full.find("error"), std::string::npos) << path;
    EXPECT_EQ(read_file(path, full.size()), full) << path;
    EXPECT_EQ(read_file(path, full.size() - 1), failure("File too large (os error 27)")) << path;
  }
}

TEST(ReadFile, FifoDoesNotHoldUpTheCaller) {
  ScratchFolder dir;
  const auto path = dir / "pipe.md";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Opening a FIFO for reading normally waits for a writer. Without one, a non-blocking read sees
  // end of file at once, hence the empty text answer; a regression would hang the test rather than
  // fail it.
  EXPECT_EQ(read_file(path), R"({"content":"","name":"pipe.md","size":0,"encoding":"UTF-8"})");
}

// ---- read_dir ----

// The folder of the edge cases, with every kind of entry that must be left out.
void fill_mixed_folder(const ScratchFolder& dir) {
  dir.write("b.md", "b");
  dir.write("A.md", "# A");
  dir.write("notes.TXT", "n");
  dir.write("Pic.JPG", "abc");
  dir.write("x.pdf", "%PDF");
  // Carries a document ending, so it must be left out for being a folder, not for its name.
  fs::create_directory(dir.path() / "sub.md");
  fs::create_symlink("/proc/self/mem", dir.path() / "c.md");              // a regular file that fails to read
  fs::create_symlink(dir.path() / "nowhere.md", dir.path() / "gone.md");  // broken link
  fs::create_symlink(dir.path() / "sub.md", dir.path() / "dirlink.md");   // link to a folder
  fs::create_symlink(dir.path() / "b.md", dir.path() / "link.md");        // link to a file counts
  // A fatal assertion leaves only this helper, so the calling test would carry on; it also
  // requires the void return type.
  ASSERT_EQ(::mkfifo((dir / "pipe.md").c_str(), 0600), 0);
}

TEST(ReadDir, ListsDocumentsAndImagesSortedAndSkipsTheRest) {
  ScratchFolder dir;
  fill_mixed_folder(dir);
  // Goes into the expected JSON unescaped, which holds as long as the scratch path has no quotes,
  // backslashes or control characters.
  const std::string base = dir.path().string() + "/";
  // Documents keep their spelling, as notes.TXT shows, while Pic.JPG is listed in lower case. A
  // link is listed under its own name and path with the target's content, and c.md is dropped
  // without failing the folder.
  const std::string expected = R"({"md_files":[)"
                               R"({"name":"A.md","content":"# A","size":3,"path":")" +
                               base +
                               R"(A.md","encoding":"UTF-8"},)"
                               R"({"name":"b.md","content":"b","size":1,"path":")" +
                               base +
                               R"(b.md","encoding":"UTF-8"},)"
                               R"({"name":"link.md","content":"b","size":1,"path":")" +
                               base +
                               R"(link.md","encoding":"UTF-8"},)"
                               R"({"name":"notes.TXT","content":"n","size":1,"path":")" +
                               base +
                               R"(notes.TXT","encoding":"UTF-8"}],)"
                               R"("img_files":[{"name":"pic.jpg","data_url":"data:image/jpeg;base64,YWJj"}]})";
  EXPECT_EQ(read_dir(dir.path().string()), expected);
  // A folder path ending in a separator gets no second one.
  EXPECT_EQ(read_dir(base), expected);
}

TEST(ReadDir, SortsByUtf8BytesAndKeepsDecodedEncodings) {
  ScratchFolder dir;
  dir.write("ab.md", "");
  dir.write("a.md", "");
  dir.write("Z.md", "");
  dir.write("\xC3\xA9.md", "");  // é sorts after every ASCII name
  dir.write("bad\xFF.md", "");
  dir.write("ko.txt", slurp(kFixtures / "ko.euc-kr.txt"));
  const auto answer = nlohmann::json::parse(read_dir(dir.path().string()));
  std::vector<std::string> names;
  for (const auto& entry : answer["md_files"]) names.push_back(entry["name"]);
  // Z (0x5A) comes before a (0x61), and a.md before ab.md because the dot (0x2E) is below b
  // (0x62). The indexes 3 and 4 below rely on this order.
  EXPECT_EQ(names, (std::vector<std::string>{"Z.md", "a.md", "ab.md", "bad\xEF\xBF\xBD.md", "ko.txt", "\xC3\xA9.md"}));
  EXPECT_EQ(answer["md_files"][3]["path"], dir.path().string() + "/bad\xEF\xBF\xBD.md");
  EXPECT_EQ(answer["md_files"][4]["encoding"], "EUC-KR");
  EXPECT_EQ(answer["md_files"][4]["content"], slurp(kFixtures / "ko.utf-8.txt"));
}

TEST(ReadDir, FolderFailuresAreAnsweredInTheErrorField) {
  ScratchFolder dir;
  // The j delimiter is needed because the message ends in a parenthesis and a quote, which would
  // close an ordinary raw string early.
  EXPECT_EQ(read_dir(dir / "missing"),
            R"j({"md_files":[],"img_files":[],"error":"No such file or directory (os error 2)"})j");
  EXPECT_EQ(read_dir(dir.write("plain.bin", "x")),
            R"j({"md_files":[],"img_files":[],"error":"Not a directory (os error 20)"})j");
  EXPECT_EQ(read_dir(dir.path().string()), R"({"md_files":[],"img_files":[]})");  // holds nothing to list
}

TEST(ReadDir, AnswerJustOverTheLimitIsAnError) {
  ScratchFolder dir;
  // Mixed contents make the count cover escaping (50 control bytes become 300 characters),
  // decoding and base64 (300 bytes become 400) as well as plain text. No entry is too big alone,
  // so going one byte over fails the whole folder instead of skipping a file.
  dir.write("a.md", std::string(400, 'a'));
  dir.write("b.md", std::string(50, '\x02'));
  dir.write("k.txt", slurp(kFixtures / "ko.euc-kr.txt"));
  dir.write("pic.png", std::string(300, 'p'));
  const std::string full = read_dir(dir.path().string());
  ASSERT_EQ(full.find("error"), std::string::npos);
  EXPECT_EQ(read_dir(dir.path().string(), full.size()), full);
  EXPECT_EQ(read_dir(dir.path().string(), full.size() - 1),
            R"({"md_files":[],"img_files":[],"error":"Folder contents too large to send: more than )" +
                std::to_string(full.size() - 1) + R"( bytes"})");
}

TEST(ReadDir, SkipsAFileTooLargeOnItsOwn) {
  ScratchFolder dir;
  dir.write("small.md", "s");
  dir.write("big.md", std::string(700, 'b'));
  // Under a limit of 600 the 700-byte file could not fit even by itself, so it is left out and the
  // rest is answered normally.
  const auto answer = nlohmann::json::parse(read_dir(dir.path().string(), 600));
  ASSERT_EQ(answer["md_files"].size(), 1u);
  EXPECT_EQ(answer["md_files"][0]["name"], "small.md");
  EXPECT_FALSE(answer.contains("error"));
}

// ---- write_file and write_binary_file ----

TEST(WriteFile, WritesUtf8AndAnswersTheByteCount) {
  ScratchFolder dir;
  // The earlier content is longer than the new two bytes, so a write that failed to truncate would
  // leave a tail that slurp reveals.
  const auto path = dir.write("out.md", "a much longer earlier content");
  EXPECT_EQ(write_file(path, "\xC3\xA4"), R"({"content":"","name":"out.md","size":2})");
  EXPECT_EQ(slurp(path), "\xC3\xA4");
  const auto created = dir / "new.md";
  EXPECT_EQ(write_file(created, ""), R"({"content":"","name":"new.md","size":0})");
  EXPECT_TRUE(fs::is_regular_file(created));
}

TEST(WriteBinaryFile, WritesTheDecodedBytes) {
  ScratchFolder dir;
  EXPECT_EQ(write_binary_file(dir / "abc.png", "QUJD"), R"({"content":"","name":"abc.png","size":3})");
  EXPECT_EQ(slurp(dir / "abc.png"), "ABC");
  EXPECT_EQ(write_binary_file(dir / "empty.bin", ""), R"({"content":"","name":"empty.bin","size":0})");
  EXPECT_EQ(fs::file_size(dir / "empty.bin"), 0u);
}

TEST(WriteBinaryFile, BadBase64LeavesTheFileAlone) {
  ScratchFolder dir;
  const auto existing = dir.write("keep.png", "old");
  // Decoding has to succeed before the file is opened for writing, or keep.png would already be
  // emptied when the error appears. The symbol is the character's code and the offset counts from
  // 0: the space is 32 at index 2.
  EXPECT_EQ(write_binary_file(existing, "QU JD"), failure("Invalid symbol 32, offset 2."));
  EXPECT_EQ(write_binary_file(existing, "QUJD\n"), failure("Invalid symbol 10, offset 4."));
  EXPECT_EQ(slurp(existing), "old");
  EXPECT_EQ(write_binary_file(dir / "new.png", "YQ"), failure("Invalid padding"));
  EXPECT_FALSE(fs::exists(dir / "new.png"));
}

struct WriteFailureCase {
  const char* label;
  std::string (*make)(const ScratchFolder&);
  const char* error;
};

class WriteFailures : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(WriteFailures, AreAnsweredInTheErrorFieldAndCreateNothing) {
  ScratchFolder dir;
  const auto path = GetParam().make(dir);
  EXPECT_EQ(write_file(path, "text"), failure(GetParam().error)) << GetParam().label;
  EXPECT_EQ(write_binary_file(path, "QUJD"), failure(GetParam().error)) << GetParam().label;
  EXPECT_FALSE(fs::exists(dir / "missing")) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WriteFailures,
    ::testing::Values(WriteFailureCase{"missing folder", [](const ScratchFolder& d) { return d / "missing/a.md"; },
                                       "No such file or directory (os error 2)"},
                      WriteFailureCase{"parent is a file",
                                       [](const ScratchFolder& d) { return d.write("plain", "x") + "/a.md"; },
                                       "Not a directory (os error 20)"},
                      WriteFailureCase{"path is a folder", [](const ScratchFolder& d) { return d.path().string(); },
                                       "Is a directory (os error 21)"},
                      // A FIFO nobody reads: refused at once instead of waiting for a reader.
                      WriteFailureCase{"fifo without reader",
                                       [](const ScratchFolder& d) {
                                         // Opening a FIFO for writing without blocking fails with
                                         // ENXIO, number 6, when no process has it open for
                                         // reading.
                                         const auto path = d / "pipe.md";
                                         ::mkfifo(path.c_str(), 0600);
                                         return path;
                                       },
                                       "No such device or address (os error 6)"}));

}  // namespace
