// The checked-reading layer every parser of outside input goes through: decimal numbers in
// range, whole regular files, one JSON document, typed JSON values, short excerpts in messages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/core/checked_read.h"

namespace fs = std::filesystem;
using namespace engine::checked;

// Both parsers get the same range of -100 to 100, so a row can be refused for its spelling or for
// its value. "2e1" is 20 and passes as a decimal, while "1e3" is spelled just as well but is 1000
// and fails.
TEST(CheckedRead, NumbersAreWholeDecimalStringsInRange) {
  struct Case {
    const char* text;
    bool integer, decimal;  // accepted by ParseInteger(-100..100) / ParseDecimal(-100..100)
  } cases[] = {
      {"0", true, true},     {"-7", true, true},    {"100", true, true},    {"1.5", false, true},
      {".5", false, true},   {"2e1", false, true},  {"-1E-2", false, true}, {"101", false, false},
      {"1e3", false, false}, {"", false, false},    {"-", false, false},    {"+1", false, false},
      {" 1", false, false},  {"1 ", false, false},  {"0x10", false, false}, {"0x1p3", false, false},
      {"inf", false, false}, {"nan", false, false}, {"1.", false, true},    {"1e", false, false},
      {"1e400", false, false}, {"--1", false, false}, {"1,5", false, false}, {"١", false, false},
  };
  for (auto& c : cases) {
    // 42 lies inside the accepted range but is the value of no row, so finding it afterwards shows
    // that the parser wrote nothing.
    int64_t i = 42;
    double d = 42;
    EXPECT_EQ(ParseInteger(c.text, -100, 100, i), c.integer) << c.text;
    EXPECT_EQ(ParseDecimal(c.text, -100, 100, d), c.decimal) << c.text;
    if (!c.integer) EXPECT_EQ(i, 42) << "a refused number leaves the output alone: " << c.text;
  }
  uint64_t u = 0;
  EXPECT_TRUE(ParseUnsigned("18446744073709551615", UINT64_MAX, u));
  EXPECT_EQ(u, UINT64_MAX);
  EXPECT_FALSE(ParseUnsigned("18446744073709551616", UINT64_MAX, u)) << "one above: overflow, not a wrap";
  // A C-style conversion would wrap "-1" to UINT64_MAX, which this limit allows, so the sign
  // itself has to be refused.
  EXPECT_FALSE(ParseUnsigned("-1", UINT64_MAX, u));
  int64_t i = 0;
  // The text is INT64_MAX plus one and the range is the whole type, so only overflow detection can
  // refuse it.
  EXPECT_FALSE(ParseInteger("9223372036854775808", INT64_MIN, INT64_MAX, i));
}

TEST(CheckedRead, ExcerptsAreShortAndPrintable) {
  EXPECT_EQ(Excerpt("abc"), "'abc'");
  // The length of 4 is needed because the literal holds a NUL: built from the pointer alone, the
  // string would end after "a".
  EXPECT_EQ(Excerpt(std::string("a\0b\n", 4)), "'a\\x00b\\n'");
  std::string huge(10 << 20, 'x');
  EXPECT_EQ(Excerpt(huge, 5), "'xxxxx...'");
  // Each "é" takes two bytes, so a limit of 3 falls in the middle of the second one and the cut
  // moves back to 2.
  EXPECT_EQ(Excerpt("ééé", 3), "'é...'") << "never cuts inside a UTF-8 character";
}

TEST(CheckedRead, OnlyWholeRegularFilesAreRead) {
  // The process id keeps runs at the same time out of each other's folder, and the removal below
  // clears what an earlier run with the same id may have left.
  fs::path dir = fs::temp_directory_path() / ("rr_checked_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "ok.txt") << "hello";
  std::ofstream(dir / "big.txt") << std::string(2000, 'x');
  // Opening a fifo for reading normally blocks until a writer comes, and none does here. A reader
  // that opened it the plain way would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "ok.txt", dir / "link");
  EXPECT_EQ(ReadFile((dir / "ok.txt").string(), "the file"), "hello");
  EXPECT_EQ(ReadFile((dir / "link").string(), "the file"), "hello") << "a symlink to a file is that file";
  struct Case {
    std::string path;
    const char* says;
  } cases[] = {
      {dir.string(), "it is a directory"},
      {(dir / "fifo").string(), "not a regular file"},
      {"/dev/null", "not a regular file"},
      {(dir / "missing").string(), "No such file"},
      {"", "the file name is empty"},
      {(dir / "big.txt").string(), "larger than 1000 bytes"},
  };
  for (auto& c : cases) {
    try {
      // The limit of 1000 matters to big.txt alone, which holds 2000 bytes; the other rows have to
      // be refused for what their path is.
      ReadFile(c.path, "the taps file", 1000);
      ADD_FAILURE() << "read " << c.path;
    } catch (const CheckError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot read the taps file"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  fs::remove_all(dir);
}

TEST(CheckedRead, JsonIsOneDocumentWithinLimits) {
  EXPECT_EQ(ParseJson(" {\"a\": [1, 2.5]}\n", "f")["a"][1], 2.5);
  // The explicit 17 in the first row is 8 bytes of JSON, the NUL and 8 more bytes, which puts the
  // NUL at column 9. Without the length the string would end there and be a valid document.
  struct Case {
    std::string text;
    const char* says;
  } cases[] = {
      {std::string("{\"a\": 1}\0{\"a\": 2}", 17), "f: a NUL byte at line 1, column 9"},
      {"{\"a\": 1} x", "not valid JSON at line 1, column 10"},
      {"{\"a\": 1}{}", "not valid JSON"},
      {"{\"a\":\n 1e400}", "too large"},
      {"{\"a\": -1e999}", "too large"},
      {"", "not valid JSON"},
      {std::string(100, '[') + std::string(100, ']'), "nested deeper than 64"},
      {"{\"a\": \"" + std::string(1 << 20, 'y'), "not valid JSON"},
  };
  for (auto& c : cases) {
    try {
      ParseJson(c.text, "f");
      ADD_FAILURE() << "parsed " << Excerpt(c.text);
    } catch (const CheckError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
      // The last row is what puts this bound to work: its unterminated string is over a mebibyte
      // long.
      EXPECT_LT(what.size(), 200u) << "the message quotes only an excerpt";
    }
  }
}

TEST(CheckedRead, JsonValuesMustFitTheirType) {
  // The library keeps these integers in 64 bits, so the narrowing is left to JsonInt32. A bare
  // cast to 32 bits would typically turn both "big" and "i64" into -1, and "neg" into 2147483647.
  auto j = nlohmann::json::parse(
      R"({"big": 18446744073709551615, "i64": 9223372036854775807, "neg": -2147483649, "ok": -5,
          "float": 1.0, "text": "1", "half": 0.5})");
  EXPECT_EQ(JsonInt32(j["ok"], "ok"), -5);
  EXPECT_DOUBLE_EQ(JsonNumber(j["half"], "half", 0, 1), 0.5);
  // An integer in the JSON is accepted where a number is asked for; the reverse, 1.0 for an
  // integer, is refused below.
  EXPECT_DOUBLE_EQ(JsonNumber(j["ok"], "ok", -10, 1e308), -5);
  struct Case {
    const char* key;
    const char* says;
  } cases[] = {
      {"big", "big must be an integer from -2147483648 to 2147483647 (got 18446744073709551615)"},
      {"i64", "(got 9223372036854775807)"},
      {"neg", "(got -2147483649)"},
      {"float", "float must be an integer"},
      {"text", "text must be an integer"},
  };
  for (auto& c : cases) {
    try {
      JsonInt32(j[c.key], c.key);
      ADD_FAILURE() << c.key;
    } catch (const CheckError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(JsonNumber(j["ok"], "ok", 0, 1e308), CheckError);
  EXPECT_THROW(JsonNumber(j["text"], "text", 0, 1), CheckError);
}
