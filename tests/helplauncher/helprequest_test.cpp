// The launcher's arguments, the record later launchers send, and which help file and page a
// request may show.
#include "helplauncher/helprequest.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "helplauncher/helpreference.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta::help {
namespace {

// Two outcomes are kept apart here. A caller that can't be read, or a file argument lacking its
// prefix, still gives a request with 0 or an empty file in that place, while a path that is too
// long or a command above 3 gives no request at all. Each place accepts just its own prefix, so
// with /uCommand:2 first, /hwndCaller:5 second and /pszFile: third, none of the three matches and
// the result is {0, "", 0}.
TEST(HelpArguments, ReadByPosition) {
    // 1023 bytes is the last length accepted; the case that appends one more p makes 1024 and must
    // be refused, not cut short.
    const std::string longest(1023, 'p');
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::optional<HelpRequest> request;
    } cases[] = {
        {"what the programs pass",
         {"/hwndCaller:1A2B", "/pszFile:/h/Kovanta.chm::/viewer_faq.htm", "/uCommand:0", "/dwData:0"},
         HelpRequest{0x1A2B, "/h/Kovanta.chm::/viewer_faq.htm", kDisplayTopic}},
        {"only the caller: no file, the topic command", {"/hwndCaller:1a2b"}, HelpRequest{0x1A2B, "", 0}},
        {"nothing", {}, HelpRequest{}},
        {"the search", {"/hwndCaller:5", "/pszFile:", "/uCommand:3", "/dwData:0"}, HelpRequest{5, "", 3}},
        {"another order is not recognised",
         {"/uCommand:2", "/hwndCaller:5", "/pszFile:/h/Kovanta.chm"},
         HelpRequest{0, "", 0}},
        {"a path with blanks and quotes arrives whole",
         {"/hwndCaller:7", "/pszFile:/a b/\"q\"/Kovanta.chm"},
         HelpRequest{7, "/a b/\"q\"/Kovanta.chm", 0}},
        {"a file argument without its prefix is no file", {"/hwndCaller:7", "/psz"}, HelpRequest{7, "", 0}},
        {"digits end at the first other character", {"/hwndCaller:12zz"}, HelpRequest{0x12, "", 0}},
        {"no digits", {"/hwndCaller:zz"}, HelpRequest{}},
        {"a caller over 32 bits", {"/hwndCaller:100000000"}, HelpRequest{}},
        {"the largest caller", {"/hwndCaller:FFFFFFFF"}, HelpRequest{0xFFFFFFFF, "", 0}},
        {"the data word is never used",
         {"/hwndCaller:1", "/pszFile:", "/uCommand:2", "/dwData:DEADBEEF"},
         HelpRequest{1, "", 2}},
        {"the longest path that fits", {"/hwndCaller:1", "/pszFile:" + longest}, HelpRequest{1, longest, 0}},
        {"a path one byte too long is refused", {"/hwndCaller:1", "/pszFile:" + longest + "p"}, std::nullopt},
        {"command 4 is refused", {"/hwndCaller:1", "/pszFile:", "/uCommand:4"}, std::nullopt},
        {"a command that would carry a pointer is refused",
         {"/hwndCaller:1", "/pszFile:", "/uCommand:12"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        // All cases share one assertion, so the trace is what names the failing row.
        SCOPED_TRACE(c.what);
        // Compares the whole optional, so a refusal and an accepted request of zeros do not pass
        // for each other.
        EXPECT_EQ(ParseHelpArguments(c.args), c.request);
    }
}

// A record made of its four fields, each as raw bytes.
std::string Record(std::uint32_t caller, const std::string& field, std::uint32_t command,
                   std::uint32_t data) {
    std::string bytes;
    // Shifts put the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02
    // 01. The braces build a string of exactly four chars, so zero bytes are kept.
    for (std::uint32_t v : {caller}) bytes += std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    // The field goes in as given, without padding or a length check, which lets cases build
    // records that are malformed on purpose.
    bytes += field;
    for (std::uint32_t v : {command, data})
        bytes += std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return bytes;
}

// Pads the text with zero bytes to the fixed width of the file field. The text must be shorter
// than kHelpFileField: at exactly that length no ending zero is left, and anything longer is cut.
std::string Field(const std::string& text) {
    std::string field = text;
    field.resize(kHelpFileField, '\0');
    return field;
}

TEST(HelpRecord, WrittenAndReadFieldByField) {
    const HelpRequest request{0x01020304, "/h/Kovanta.chm::/a.htm", kDisplayIndex};
    const std::string record = EncodeHelpRecord(request);
    ASSERT_EQ(record.size(), kHelpRecordSize);
    // Checks the written bytes against a record built by hand. The round trip below would still
    // pass if writer and reader shared the same mistake, such as swapped fields.
    EXPECT_EQ(record, Record(0x01020304, Field(request.file), 2, 0));
    EXPECT_EQ(DecodeHelpRecord(record), request);

    // One byte less than the field leaves room for the ending zero, which the case adds itself.
    // The refused counterpart fills all kHelpFileField bytes and so has no end.
    const std::string full(kHelpFileField - 1, 'f');
    struct Case {
        const char* what;
        std::string record;
        std::optional<HelpRequest> request;
    } cases[] = {
        {"the longest file text", Record(9, full + '\0', 1, 0), HelpRequest{9, full, 1}},
        {"an empty file text", Record(9, Field(""), 3, 0), HelpRequest{9, "", 3}},
        {"bytes after the file text's end do not count",
         Record(9, std::string("a\0junk", 6) + std::string(kHelpFileField - 6, 'x'), 0, 0),
         HelpRequest{9, "a", 0}},
        {"a data word is ignored", Record(9, Field("a"), 0, 0xFFFFFFFF), HelpRequest{9, "a", 0}},
        {"a file text without its end", Record(9, std::string(kHelpFileField, 'f'), 0, 0), std::nullopt},
        {"a command above 3", Record(9, Field("a"), 4, 0), std::nullopt},
        {"a huge command", Record(9, Field("a"), 0x80000000, 0), std::nullopt},
        {"one byte short", Record(9, Field("a"), 0, 0).substr(0, kHelpRecordSize - 1), std::nullopt},
        {"one byte over", Record(9, Field("a"), 0, 0) + '\0', std::nullopt},
        {"empty", "", std::nullopt},
        {"only the caller", Record(9, "", 0, 0).substr(0, 4), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The command 0x80000000 would be negative as a signed number and slip under a plain
        // "above 3" check, so it must be compared unsigned. The junk case passes its length, 6,
        // because a string made from the bare literal would stop at the zero after "a".
        EXPECT_EQ(DecodeHelpRecord(c.record), c.request);
    }
}

// A reference names Kovanta.chm, but the topic returned names the Kovanta.qch in the same folder.
// An empty page is a valid answer; a refusal is nullopt.
TEST(HelpReference, OnlyTheHelpFileOfAHelpFolder) {
    // A program folder with the compiled help file in itself and in a language folder, and one
    // elsewhere that is no help folder.
    const std::string made = test::ScratchPath("prefix/lib/kovanta");
    // This folder gets a help file too, so its refusals come from where it lies and not from a
    // file that is absent. The case with three ".." steps drops kovanta, lib and prefix to arrive
    // here.
    const std::string elsewhere = test::ScratchPath("elsewhere");
    // Must run before canonical below, which throws when the folder does not exist.
    for (const std::string& folder : {made, made + "/Locale/English", elsewhere})
        test::WriteFileBytes(folder + "/Kovanta.qch", "help");
    // Folders come back with their links resolved.
    const std::string program = std::filesystem::canonical(made);
    // Built on the resolved folder, so the expected topic matches the resolved path that comes
    // back.
    const std::string english = program + "/Locale/English";
    std::filesystem::create_directories(program + "/Locale/German");
    // The link's path starts with the program folder although its target lies outside, so
    // comparing the text of the paths would not be enough to refuse it.
    std::filesystem::create_directory_symlink(elsewhere, program + "/Locale/Linked");
    struct Case {
        const char* what;
        std::string reference;
        std::optional<HelpTopic> topic;
    } cases[] = {
        {"a page", program + "/Kovanta.chm::/viewer_faq.htm",
         HelpTopic{program + "/Kovanta.qch", "viewer_faq.htm"}},
        {"a page with a part", program + "/Kovanta.chm::/viewer_window.htm#cntxt_albumman",
         HelpTopic{program + "/Kovanta.qch", "viewer_window.htm#cntxt_albumman"}},
        {"no page", program + "/Kovanta.chm", HelpTopic{program + "/Kovanta.qch", ""}},
        {"no reference: the program folder's help", "", HelpTopic{program + "/Kovanta.qch", ""}},
        {"a language folder", english + "/Kovanta.chm::/a.htm", HelpTopic{english + "/Kovanta.qch", "a.htm"}},
        {"the folder written with dots", program + "/Locale/../Kovanta.chm",
         HelpTopic{program + "/Kovanta.qch", ""}},
        {"a page holding a second page mark", program + "/Kovanta.chm::/b::/c.htm", std::nullopt},
        {"a language folder without the help file", program + "/Locale/German/Kovanta.chm", std::nullopt},
        {"another folder", elsewhere + "/Kovanta.chm", std::nullopt},
        {"a link out of the program folder", program + "/Locale/Linked/Kovanta.chm", std::nullopt},
        {"dots out of the program folder", program + "/../../../elsewhere/Kovanta.chm", std::nullopt},
        {"another file", program + "/Kovanta.qch", std::nullopt},
        {"another file name", program + "/Other.chm", std::nullopt},
        {"a relative folder", "Kovanta.chm::/a.htm", std::nullopt},
        {"a page out of the help file", program + "/Kovanta.chm::/../x.htm", std::nullopt},
        {"an absolute page", program + "/Kovanta.chm::/" + "/etc/passwd", std::nullopt},
        {"a page with a scheme", program + "/Kovanta.chm::/file:/etc/passwd", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ResolveHelpReference(c.reference, program), c.topic);
    }
}

}  // namespace
}  // namespace kovanta::help
