/*
 * Checks the name rules that sort files and the data URLs built from them. The image test folds
 * case itself, the document test expects a lower-cased name, and the MIME lookup expects a
 * lower-cased extension with its dot, which is what the extension function yields. Image endings
 * and extensions are separate ideas: a file called only .png counts as an image yet has no
 * extension, so its data URL falls back to application/octet-stream.
 */
#include "main/commands/file_types.h"

#include <gtest/gtest.h>

#include <string>

#include "main/commands/data_url.h"

using namespace quirn::host;

namespace {

struct NameCase {
  const char* name;
  bool expected;
};

class ImageNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ImageNames, FollowTheEightEndingsInAnyCase) {
  EXPECT_EQ(is_image_file(GetParam().name), GetParam().expected) << GetParam().name;
}

// Only the end of the whole name counts, dot included: png fails for want of the dot, and
// x.png.bak because .png is not last.
INSTANTIATE_TEST_SUITE_P(Table, ImageNames,
                         ::testing::Values(NameCase{"Photo.JPEG", true}, NameCase{"a.WebP", true},
                                           NameCase{"logo.png", true}, NameCase{"x.gif", true},
                                           NameCase{"drawing.Svg", true}, NameCase{"b.bmp", true},
                                           NameCase{"favicon.ICO", true}, NameCase{"c.jpg", true},
                                           NameCase{".png", true},  // nothing but the ending
                                           NameCase{"png", false}, NameCase{"x.jpe", false},
                                           NameCase{"x.png.bak", false}, NameCase{"x.tiff", false}, NameCase{"", false},
                                           NameCase{"Ünïcode.PNG", true}));

class MarkdownNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(MarkdownNames, FollowTheEightEndings) {
  EXPECT_EQ(is_markdown_file(GetParam().name), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, MarkdownNames,
                         ::testing::Values(NameCase{"notes.markdown", true}, NameCase{"a.mkdn", true},
                                           NameCase{"readme.txt", true}, NameCase{"r.qmd", true}, NameCase{".md", true},
                                           NameCase{"x.mdown", true}, NameCase{"x.mkd", true}, NameCase{"x.rmd", true},
                                           NameCase{"a.mdx", false}, NameCase{"md", false}, NameCase{"a.text", false},
                                           NameCase{"A.MD", false}));  // the caller lower-cases

struct TextCase {
  const char* input;
  const char* expected;
};

class DottedExtensions : public ::testing::TestWithParam<TextCase> {};

TEST_P(DottedExtensions, TakeTheLastDotOfTheFinalComponent) {
  EXPECT_EQ(lower_dotted_extension(GetParam().input), GetParam().expected) << GetParam().input;
}

// A dot that opens the name does not start an extension, so .gitignore gives nothing, while in
// ..png the second dot does. Dots in folder names are ignored, a trailing slash is skipped, and
// lower-casing reaches past ASCII, as ÄÖ becomes äö.
INSTANTIATE_TEST_SUITE_P(Table, DottedExtensions,
                         ::testing::Values(TextCase{"Archive.TAR.GZ", ".gz"}, TextCase{"README", ""},
                                           TextCase{"file.", "."}, TextCase{".png", ""}, TextCase{".gitignore", ""},
                                           TextCase{"..png", ".png"}, TextCase{"/docs/Logo.PNG", ".png"},
                                           TextCase{"/docs.d/readme", ""}, TextCase{"/docs/a.md/", ".md"},
                                           TextCase{"", ""}, TextCase{"..", ""}, TextCase{"/", ""},
                                           TextCase{"x/ÉTÉ.ÄÖ", ".äö"}));

class MimeTypes : public ::testing::TestWithParam<TextCase> {};

TEST_P(MimeTypes, ComeFromTheTableByExactExtension) {
  EXPECT_EQ(mime_for_extension(GetParam().input), GetParam().expected) << GetParam().input;
}

// The lookup does no case folding of its own, so .PNG gets the fallback, as do an unknown ending
// and an empty one.
INSTANTIATE_TEST_SUITE_P(
    Table, MimeTypes,
    ::testing::Values(TextCase{".png", "image/png"}, TextCase{".jpg", "image/jpeg"}, TextCase{".jpeg", "image/jpeg"},
                      TextCase{".gif", "image/gif"}, TextCase{".svg", "image/svg+xml"}, TextCase{".bmp", "image/bmp"},
                      TextCase{".ico", "image/x-icon"}, TextCase{".webp", "image/webp"},
                      TextCase{".PNG", "application/octet-stream"}, TextCase{"png", "application/octet-stream"},
                      TextCase{".md", "application/octet-stream"}, TextCase{"", "application/octet-stream"}));

struct DataUrlCase {
  const char* name;
  std::string bytes;
  const char* expected;
};

class DataUrls : public ::testing::TestWithParam<DataUrlCase> {};

TEST_P(DataUrls, CarryTheMimeTypeAndPaddedBase64) {
  const auto& c = GetParam();
  EXPECT_EQ(make_data_url(c.name, c.bytes), c.expected) << c.name;
  // The size is worked out from the name and byte count alone and must match exactly: 11 bytes
  // make 4 groups of three, the last padded, so 16 characters follow the prefix.
  EXPECT_EQ(data_url_size(c.name, c.bytes.size()), std::string(c.expected).size()) << c.name;
}

// The svg row passes its length of 4 because the literal contains a zero byte. FB FF BF encodes to
// +/+/, which shows the standard alphabet rather than the URL-safe one, and the last byte becomes
// AA==.
INSTANTIATE_TEST_SUITE_P(
    Table, DataUrls,
    ::testing::Values(DataUrlCase{"x.gif", "abc", "data:image/gif;base64,YWJj"},
                      DataUrlCase{"x.png", "", "data:image/png;base64,"},
                      DataUrlCase{".png", "a", "data:application/octet-stream;base64,YQ=="},  // no extension
                      DataUrlCase{"Pic.JPG", "ab", "data:image/jpeg;base64,YWI="},
                      DataUrlCase{"i.svg", std::string("\xFB\xFF\xBF\x00", 4), "data:image/svg+xml;base64,+/+/AA=="},
                      DataUrlCase{"x.bin", "hello world", "data:application/octet-stream;base64,aGVsbG8gd29ybGQ="}));

}  // namespace
