/*
 * Checks the two markup texts of CImageInfoDraw, the file-property lines and the text tables
 * behind the labels and values. For the Exif markup a test sets a path, reads the file and builds
 * the text; the property markup also needs BuildFileLines before it, or its values stay empty. The
 * text tables are shared by all readers of a language and outlive a test, so tests with their own
 * texts use a language name of their own. Others follow the resource bundle in force.
 */
#include "exif/imageinfodraw.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "exif/exiftables.h"
#include "platform/core/textescape.h"
#include "exif/filestatus.h"
#include "platform/res/resourceloader.h"
#include "tests/exif/exiftest.h"
#include "tools/imgtool/exifcommand.h"

using namespace kovanta::test;
using kovanta::exif::ExifTexts;
using kovanta::exif::FormatLocalDateTime;

namespace {

// Closes each markup text except those for a reader without a path. The last test compares it with
// the bundle's own text.
const std::string kEnd = "<end> </end>\n";

std::string Read(CImageInfoDraw& draw, const std::string& path) {
    // The result of the read is left out on purpose, since a file that cannot be read has a markup
    // text as well.
    draw.SetPath(path);
    draw.ReadJpeg();
    return draw.BuildMetaMarkup();
}

std::time_t ModifiedTime(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mtime;
}

}  // namespace

TEST(ImageInfoMarkup, EmptyPathAndMissingExif) {
    CImageInfoDraw draw;
    EXPECT_STREQ(draw.BuildMetaMarkup(), "");
    EXPECT_STREQ(draw.BuildPropertyMarkup(), "File not specified!");
    const std::string expected = "<b>NO EXIF INFO!</b>" + kEnd;
    EXPECT_EQ(Read(draw, WriteScratch("plain.jpg", JpegFile({}))), expected);
    // A file that is no JPEG gives the same text as a JPEG without Exif data.
    EXPECT_EQ(Read(draw, WriteScratch("not.jpg", "GIF89a")), expected);
}

TEST(ImageInfoMarkup, MakeAndModelShowUnderEveryHeader) {
    ExifLayout layout;
    layout.main.fields = {ExifAscii(0x0110, "Model X"), ExifAscii(0x010F, "Maker")};
    CImageInfoDraw draw;
    // The model comes first in the file but second here, because the display order decides.
    // Headers show even with nothing under them, and each one but the first has a dotted line
    // before it.
    EXPECT_EQ(Read(draw, WriteScratch("mm.jpg", ExifJpeg(layout, ExifOrder::Motorola))),
              "<p><b>[FILE]</b></p>"
              "<p><b>....</b></p><p><b>[CAMERA]</b></p>"
              "<p>Manufacturer: <b>Maker</b></p>"
              "<p>MODEL: <b>Model X</b></p>"
              "<p><b>....</b></p><p><b>[Image]</b></p>"
              "<p><b>....</b></p><p><b>[MISCELLANEOUS]</b></p>" +
                  kEnd);
}

TEST(ImageInfoMarkup, FileTextsAreEscaped) {
    ExifLayout layout;
    layout.main.fields = {ExifAscii(0x010F, "<end>"), ExifAscii(0x0110, "<a href=x>&amp;"),
                          ExifAscii(0x013B, " Name\t"), ExifShort(0x9208, 3)};
    // Eight bytes of character code and the four characters of the closing tag make 12.
    layout.exif.fields = {ExifUndefined(0x9286, std::string("ASCII\0\0\0</p>", 12))};
    CImageInfoDraw draw;
    const std::string markup =
        Read(draw, WriteScratch("escape.jpg", ExifJpeg(layout, ExifOrder::Intel)));
    // Text from the file must not act as markup, so an "&amp;" in the model becomes "&amp;amp;".
    // White space at either end becomes a character reference, while spaces inside a text stay.
    // The same holds for texts from the value table, such as the light source with its trailing
    // space.
    EXPECT_EQ(markup,
              "<p><b>[FILE]</b></p>"
              "<p>Comments: <b>&lt;/p&gt;</b></p>"
              "<p><b>....</b></p><p><b>[CAMERA]</b></p>"
              "<p>Manufacturer: <b>&lt;end&gt;</b></p>"
              "<p>MODEL: <b>&lt;a href=x&gt;&amp;amp;</b></p>"
              "<p><b>....</b></p><p><b>[Image]</b></p>"
              "<p>Light Source: <b>Tungsten (incandescent light)&#32;</b></p>"
              "<p>ARTIST: <b>&#32;Name&#9;</b></p>"
              "<p><b>....</b></p><p><b>[MISCELLANEOUS]</b></p>" +
                  kEnd);
}

TEST(ImageInfoMarkup, PropertyLinesPadTheirLabels) {
    const std::string path = WriteScratch("a <b> & c.jpg", JpegFile({}));
    // Without write permission the file must show as read-only further down.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    CImageInfoDraw draw;
    draw.SetPath(path);
    // Before the file's lines are filled, the labels stand with empty values.
    const std::string empty = draw.BuildPropertyMarkup();
    // A search from the back that may start at 0 alone tests for a prefix.
    EXPECT_EQ(empty.rfind("<p>File Location:     \t<b></b></p><p>File Size:", 0), 0u) << empty;

    draw.ReadJpeg();
    draw.BuildFileLines();
    // The same function formats the expected time, so the test does not depend on the time zone or
    // locale it runs in.
    const std::string time = FormatLocalDateTime(ModifiedTime(path));
    ASSERT_FALSE(time.empty());
    const std::string markup = draw.BuildPropertyMarkup();
    const std::string created = "<p>Created:           \t<b>";
    const std::size_t at = markup.find(created);
    ASSERT_NE(at, std::string::npos) << markup;
    // The creation time cannot be worked out here, so its text is cut from the markup, from behind
    // the opening tag up to the next "<".
    const std::string createdText = markup.substr(
        at + created.size(), markup.find('<', at + created.size()) - at - created.size());
    // Labels are padded to 19 characters before the tab: "File Location:" has 14 and gets five
    // spaces.
    EXPECT_EQ(markup,
              "<p>File Location:     \t<b>" + kovanta::EscapeText(path) + "</b></p>"
              "<p>File Size:         \t<b>" +
                  std::to_string(JpegFile({}).size()) +
                  "</b></p>"
                  "<p>Created:           \t<b>" +
                  createdText +
                  "</b></p>"
                  "<p>Modified:          \t<b>" +
                  time +
                  "</b></p>"
                  "<p>Accessed:          \t<b>" +
                  draw.GetItem(43).text +
                  "</b></p>"
                  "<p>Attributes:        \t<b>Read-only: Yes</b></p>"
                  "<p>                   \t<b>Hidden: No</b></p>"
                  "<p>                   \t<b>System: No</b></p>" +
                  kEnd);
    // The creation and access times were compared with the reader's own output, which would also
    // match if both were empty.
    EXPECT_FALSE(createdText.empty());
    EXPECT_FALSE(draw.GetItem(43).text.empty());
}

TEST(ImageInfoFileLines, NameSizeAndAttributes) {
    // The leading dot makes the file hidden.
    const std::string path = WriteScratch("folder/.hidden.jpg", std::string(1234, 'x'));
    CImageInfo info(path);
    info.BuildFileLines();
    EXPECT_EQ(info.GetItem(39).text, path);  // the whole location, not the name alone
    EXPECT_EQ(info.GetItem(40).text, "1234");
    EXPECT_EQ(info.GetItem(44).text, "Read-only: No");
    EXPECT_EQ(info.GetItem(45).text, "Hidden: Yes");
    EXPECT_EQ(info.GetItem(46).text, "System: No");
    for (int i = 39; i <= 46; ++i) EXPECT_TRUE(info.GetItem(i).present) << i;
    // File-property lines never show among the Exif lines.
    EXPECT_TRUE(info.GetItem(39).IsHidden());

    // A file whose status cannot be read leaves the lines as they are.
    info.SetPath(ScratchPath("gone.jpg"));
    info.BuildFileLines();
    // The size still belongs to the previous file: neither the new path nor the failed status call
    // clears these lines.
    EXPECT_EQ(info.GetItem(40).text, "1234");

    CImageInfo unnamed;
    unnamed.BuildFileLines();
    EXPECT_FALSE(unnamed.GetItem(39).present);

    // The location line is only shown: a newline in the path shows escaped.
    const std::string odd = WriteScratch("two\nlines.jpg", "x");
    CImageInfo oddInfo(odd);
    oddInfo.BuildFileLines();
    // The last newline is the one in the file name; the scratch folder's path stays as it is.
    const std::size_t newline = odd.rfind('\n');
    ASSERT_NE(newline, std::string::npos);
    EXPECT_EQ(oddInfo.GetItem(39).text, odd.substr(0, newline) + "\\nlines.jpg");
}

TEST(ImageInfoFileLines, TimesFollowTheLocaleWithoutSeconds) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const std::time_t when = 1600000000;  // 2020-09-13 12:26:40 UTC
    const struct {
        const char* locale;
        const char* text;
    } cases[] = {
        {"C", "09/13/20 12:26"},
        {"de_DE.UTF-8", "13.09.2020 12:26"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Fails if the locale is not installed. It must be set before the call, which formats for
        // the LC_TIME locale in force.
        ASSERT_NE(std::setlocale(LC_TIME, c.locale), nullptr);
        EXPECT_EQ(FormatLocalDateTime(when), c.text);
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_TIME, "C");
}

TEST(ImageInfoTexts, LanguagesLoadOnceAndCutValueTexts) {
    const std::string longText(40, 'v');
    std::string umlauts;
    for (int i = 0; i < 40; ++i) umlauts += "\xC3\xA4";
    // Replaces a few texts and takes the others from the bundle, so that an expected text can be
    // traced to its id.
    auto source = [&](UINT id) -> std::string {
        if (id == 63) return "Hersteller";
        if (id == 3) return umlauts;
        if (id == 4) return longText;
        if (id == kovanta::exif::kIdReadOnly) return "%n%s%s";
        return kovanta::exif::CurrentBundleText(id);
    };
    const ExifTexts& texts = ExifTexts::ForLanguage("test-language", source);
    // The name alone selects the table. A second call returns the same object and ignores the
    // other source.
    EXPECT_EQ(&ExifTexts::ForLanguage("test-language", kovanta::exif::CurrentBundleText), &texts);
    EXPECT_EQ(texts.ValueRows().size(), 69u);
    // Each character takes two bytes, so 34 characters are 68 bytes.
    EXPECT_EQ(texts.LookupValue(0x0112, 1), umlauts.substr(0, 68));  // 34 characters
    EXPECT_EQ(texts.LookupValue(0x0112, 3), longText.substr(0, 34));
    EXPECT_EQ(texts.FirstValueRow(0x0112), 1);
    EXPECT_EQ(texts.FirstValueRow(0x8822), 60);
    // Zero means that the tag has no value rows.
    EXPECT_EQ(texts.FirstValueRow(0x829A), 0);

    const std::string path = WriteScratch("texts.jpg", JpegFile({}));
    CImageInfo info(path, texts);
    EXPECT_EQ(info.GetItem(3).label, "Hersteller");
    // The attribute text's "%s" is replaced, and nothing else of it is taken as a format.
    info.BuildFileLines();
    // Just the first "%s" gives way to "No". Were the text handed to printf as a format, its "%n"
    // would write to memory.
    EXPECT_EQ(info.GetItem(44).text, "%nNo%s");
    // English readers are untouched.
    EXPECT_EQ(CImageInfo().GetItem(3).label, "Manufacturer");
    EXPECT_EQ(ExifTexts::Current().LookupValue(0x0112, 1), "upper left");
}

TEST(ImageInfoTexts, ReadersOnSeveralThreadsShareOneTable) {
    ExifLayout layout;
    layout.main.fields = {ExifShort(0x0112, 3), ExifAscii(0x010F, "Maker")};
    const std::string path = WriteScratch("threads.jpg", ExifJpeg(layout, ExifOrder::Intel));
    // Atomic because the source may run on any of the threads.
    std::atomic<int> loads{0};
    auto source = [&](UINT id) {
        ++loads;
        return kovanta::exif::CurrentBundleText(id);
    };
    // Sized before the threads start, and each thread writes to its own index alone, so the
    // vectors need no lock.
    std::vector<const ExifTexts*> seen(4);
    std::vector<std::string> dumps(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value because the loop variable changes while the thread runs.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                CImageInfo info(path, ExifTexts::ForLanguage("threads", source));
                info.ReadJpeg();
                dumps[t] = DumpLines(info);
                seen[t] = &ExifTexts::ForLanguage("threads", source);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    // The count is read after the joins, when no thread can add to it.
    const int oneLoad = loads.load();
    EXPECT_GT(oneLoad, 0);
    CImageInfo again(path, ExifTexts::ForLanguage("threads", source));
    EXPECT_EQ(loads.load(), oneLoad);  // never loaded again
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(seen[t], seen[0]);
        EXPECT_EQ(dumps[t], dumps[0]);
    }
    // Equal dumps could also come from four failed reads; orientation 3 in the text shows that the
    // file was read.
    EXPECT_NE(dumps[0].find("text=[lower right]"), std::string::npos);
}

TEST(ImageInfoTexts, TextsComeFromTheBundleInForce) {
    // The program's own bundle has a text for every id the reader uses.
    const ExifTexts& own = ExifTexts::Current();
    for (const auto& line : kovanta::exif::kInfoLines) {
        // A label id of 0 marks a line without a text.
        if (line.labelId != 0) {
            EXPECT_FALSE(own.Text(line.labelId).empty()) << line.labelId;
        }
    }
    for (std::size_t i = 1; i + 1 < own.ValueRows().size(); ++i) {
        EXPECT_FALSE(own.ValueRows()[i].text.empty()) << i;
    }
    EXPECT_EQ(own.Text(kovanta::exif::kIdEndMark), kEnd);

    ExifLayout layout;
    layout.main.fields = {ExifShort(0x0112, 3), ExifAscii(0x010F, "Maker")};
    const std::string path = WriteScratch("bundle.jpg", ExifJpeg(layout, ExifOrder::Intel));
    // Creates a new reader on each call, so that it picks up the texts of the bundle in force at
    // that moment.
    auto lines = [&] {
        CImageInfo info(path);
        info.ReadJpeg();
        return FormatExifLines(info);  // "label: text" lines
    };
    const std::string english = lines();

    std::string error;
    HINSTANCE language = kovanta::LoadResourceBundle(KOVANTA_EXIF_TEST_LANGUAGE_BUNDLE, &error);
    ASSERT_NE(language, nullptr) << error;
    std::string changed;
    {
        // The language bundle is in force for as long as this object lives, so the block's end
        // brings back the program's own.
        CResourceSwitch use(language);
        // Each bundle has a table of its own, so the switch does not touch the one that existing
        // readers use.
        EXPECT_NE(&ExifTexts::Current(), &own);
        changed = lines();
    }
    // Texts the language bundle lacks are empty, as they read from any incomplete bundle.
    EXPECT_EQ(changed, "Hersteller: Maker\n: unten rechts\n");
    // The program's bundle is in force again, with its texts as they were.
    EXPECT_EQ(&ExifTexts::Current(), &own);
    EXPECT_EQ(english, "Manufacturer: Maker\nOrientation: lower right\n");
    // Reads once more after the switch back; the text kept from before would not show a lasting
    // change.
    EXPECT_EQ(lines(), english);
}
