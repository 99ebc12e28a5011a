/*
 * Reads the About box's branding from an INI file into members and hands it out by index, with
 * helpers for colours, version text and bitmap sizes. LoadFrom probes the file first, then reads
 * the common section, and last the section of the language that TextLanguage picks, so that a
 * language's own address can replace the common one. Missing values come out as empty text or
 * black; only a file that cannot be opened makes loading fail. The getters answer from the members
 * alone, so a load comes before them.
 */
#include "uikit/base/aboutoeminfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/ids/toolkit.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/privateprofile.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/messagebox.h"
#include "uikit/base/resourcemanager.h"

namespace {

constexpr DWORD kValueSize = 260;
constexpr DWORD kSectionSize = 32767;
constexpr char kCommon[] = "Common";
constexpr char kFallbackLanguage[] = "English";

// A missing key gives an empty string, which LoadFrom takes as not set. The buffer takes 259
// characters and the terminator; a longer value is cut.
CString ReadValue(const char* section, const char* key, const CString& path) {
    char buffer[kValueSize];
    GetPrivateProfileString(section, key, "", buffer, kValueSize, path);
    return CString(buffer);
}

// The profile calls answer a missing file with defaults, just as they do a missing key, so
// LoadFrom tells the two apart by opening the file once beforehand.
bool CanOpenForReading(const CString& path) {
    const int fd = kovanta::OpenRegularFile(path.StdString());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The language whose section holds the texts: the current one when its section has entries.
CString TextLanguage(const CString& path) {
    const CString language = ResourceManager::GetCurLanguage();
    if (language.IsEmpty()) return kFallbackLanguage;
    std::vector<char> section(kSectionSize);
    // The contents are not used, just the count: 0 means the section is absent or empty. The
    // choice is made for the whole section, so a text missing from a present language section
    // stays empty and is not looked up in English.
    if (GetPrivateProfileSection(language, section.data(), kSectionSize, path) == 0)
        return kFallbackLanguage;
    return language;
}

}  // namespace

BOOL CAboutOemInfo::Load(LPCTSTR fileName) {
    return LoadFrom(CString(kovanta::ProgramFolder()), fileName);
}

BOOL CAboutOemInfo::LoadFrom(const CString& folder, LPCTSTR fileName) {
    // Cleared first, so that a failed reload reports not loaded; the texts and colours of an
    // earlier load stay in place then.
    m_bLoaded = FALSE;
    CString name = fileName;
    if (!fileName && !name.LoadString(IDS_ABOUT_OEM_FILE)) name = "about.oem";
    const CString path = folder + "/" + name;
    if (!CanOpenForReading(path)) {
        CString message;
        if (!message.LoadString(IDS_CANNOT_FIND)) message = "Cannot find %1.";
        message.Replace("%1", path);
        AfxMessageBox(message, MB_ICONHAND);
        return FALSE;
    }

    const CString background = ReadValue(kCommon, "BackgroundPicture", path);
    const CString logo = ReadValue(kCommon, "LogoPicture", path);
    // A picture that is not named stays without a path: nothing to load.
    m_strBackgroundPath = background.IsEmpty() ? CString() : folder + "/" + background;
    m_strLogoPath = logo.IsEmpty() ? CString() : folder + "/" + logo;
    m_strUrl = ReadValue(kCommon, "URL", path);
    m_crInvitation = ParseColor(ReadValue(kCommon, "VisitStaticColor", path));
    m_crDetails = ParseColor(ReadValue(kCommon, "DetailsStaticColor", path));
    m_crVersion = ParseColor(ReadValue(kCommon, "VersionStaticColor", path));
    m_crCopyright = ParseColor(ReadValue(kCommon, "CopyrightStaticColor", path));

    const CString language = TextLanguage(path);
    m_strInvitation = ReadValue(language, "VisitStatic", path);
    m_strButtonCaption = ReadValue(language, "VisitButton", path);
    m_strDetails = ReadValue(language, "DetailsStatic", path);
    m_strVersion = ReadValue(language, "VersionStatic", path);
    m_strCopyright = ReadValue(language, "CopyrightStatic", path);
    m_strOkCaption = ReadValue(language, "OKButton", path);
    const CString languageUrl = ReadValue(language, "URL", path);
    if (!languageUrl.IsEmpty()) m_strUrl = languageUrl;

    m_bLoaded = TRUE;
    return TRUE;
}

void CAboutOemInfo::GetText(int index, CString& text) const {
    // The order must match TextIndex: index 2 gives the address, 7 and 8 the picture paths.
    const CString* const texts[] = {&m_strInvitation, &m_strButtonCaption, &m_strUrl,
                                    &m_strDetails,    &m_strVersion,       &m_strCopyright,
                                    &m_strOkCaption,  &m_strBackgroundPath, &m_strLogoPath};
    if (index >= 0 && index < int(std::size(texts))) text = *texts[index];
}

COLORREF CAboutOemInfo::GetColor(int index) const {
    switch (index) {
    case kInvitationColor: return m_crInvitation;
    case kDetailsColor: return m_crDetails;
    case kVersionColor: return m_crVersion;
    case kCopyrightColor: return m_crCopyright;
    default: return 0;
    }
}

COLORREF CAboutOemInfo::ParseColor(LPCSTR text) {
    if (!text) return 0;
    // The parts between commas; empty parts do not count, as a tokenizer would skip them.
    const std::string value = text;
    std::vector<std::string> parts;
    // An empty part is skipped and parts after the third are ignored: "10,,20,30,40" gives 10, 20
    // and 30. With no comma left, the end of the text closes the last part and pos moves past the
    // size, which ends the loop.
    for (std::size_t pos = 0; pos <= value.size() && parts.size() < 3;) {
        std::size_t comma = value.find(',', pos);
        if (comma == std::string::npos) comma = value.size();
        if (comma > pos) parts.push_back(value.substr(pos, comma - pos));
        pos = comma + 1;
    }
    if (parts.size() < 3) return 0;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        // strtol reports overflow through errno and never clears it, so an old error has to be
        // wiped before each number.
        errno = 0;
        const long number = std::strtol(parts[std::size_t(i)].c_str(), nullptr, 10);
        if (errno != 0 || number < 0 || number > 255) return 0;
        rgb[i] = int(number);
    }
    return RGB(rgb[0], rgb[1], rgb[2]);
}

CString CAboutOemInfo::GetFileVersion() {
    const auto bytes =
        kovanta::FindResourceBytes(kovanta::OwnResourceHandle(), kovanta::ResourceType::Version, 1);
    if (bytes)
        if (const auto info = kovanta::ReadVersionInfo(*bytes))
            if (const auto version =
                    kovanta::QueryVersionText(*info, "\\StringFileInfo\\040904E4\\FileVersion"))
                return CString(*version);
    return "1.0.0";
}

CString CAboutOemInfo::ExpandVersion(const CString& text, const CString& fileVersion) {
    CString expanded = text;
    expanded.Replace("1.0", fileVersion + "\n");
    return expanded;
}

SIZE CAboutOemInfo::PictureSizeFromHeaders(std::string_view head) {
    constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
    if (head.size() < kFileHeader + kInfoHeader || head.substr(0, 2) != "BM") return SIZE{0, 0};
    // Width and height follow the information header's 4-byte size field, at file offsets 18 and
    // 22. The length check above guarantees those 8 bytes.
    kovanta::ByteReader reader(head.substr(kFileHeader + 4, 8));
    std::int32_t width = 0, height = 0;
    if (!reader.ReadI32(width) || !reader.ReadI32(height)) return SIZE{0, 0};
    // A top-down picture stores its height negated; the most negative height has no positive
    // counterpart and is no picture.
    if (width < 0 || height == INT32_MIN) return SIZE{0, 0};
    return SIZE{LONG(width), LONG(height < 0 ? -height : height)};
}

SIZE CAboutOemInfo::GetPictureSize(const CString& path) {
    std::string head;
    if (path.IsEmpty() || !kovanta::ReadFileHead(path.StdString(), head, 54)) return SIZE{0, 0};
    return PictureSizeFromHeaders(head);
}
