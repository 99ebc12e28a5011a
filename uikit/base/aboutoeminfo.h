// CAboutOemInfo: the branding of the About box, read from "about.oem" in the program folder, an
// INI file with a "Common" section (the two pictures, the web address and four text colours) and
// one section per user-interface language (the texts and, optionally, a web address of its
// own). The language is the current one, else "English". Read afresh each time it is asked for:
// the About box and the Website commands each make one and load it.
#pragma once

#include <string_view>

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

class CAboutOemInfo {
public:
    // GetText's indexes.
    enum TextIndex {
        kInvitation = 0,
        kButtonCaption = 1,
        kWebAddress = 2,
        kDetails = 3,
        kVersion = 4,
        kCopyright = 5,
        kOkCaption = 6,
        kBackgroundPath = 7,
        kLogoPath = 8,
    };
    // GetColor's indexes.
    enum ColorIndex { kInvitationColor = 0, kDetailsColor = 1, kVersionColor = 2, kCopyrightColor = 3 };

    // Reads `fileName` (NULL: the string-table name, "about.oem") from the program folder. When
    // the file cannot be opened it says "Cannot find <path>." and answers FALSE.
    BOOL Load(LPCTSTR fileName = nullptr);
    // The same from `folder`, against which the picture names are taken too.
    BOOL LoadFrom(const CString& folder, LPCTSTR fileName);
    BOOL IsLoaded() const { return m_bLoaded; }

    // Other indexes leave `text` unchanged.
    void GetText(int index, CString& text) const;
    // Other indexes answer black.
    COLORREF GetColor(int index) const;

    // "r,g,b" in decimal; NULL, empty, a missing part or a number outside 0 to 255 is black.
    static COLORREF ParseColor(LPCSTR text);

    // The running program's file version ("\StringFileInfo\040904E4\FileVersion" of its own
    // version resource), "1.0.0" when it has none.
    static CString GetFileVersion();
    // The size a bitmap file gives in its headers: a 14-byte file header of type "BM", then the
    // width and height of a 40-byte information header. A top-down picture's negative height
    // counts as its size; a file that cannot be read, is too short, of another type or gives a
    // negative width (and an empty path) is 0 x 0.
    static SIZE GetPictureSize(const CString& path);
    static SIZE PictureSizeFromHeaders(std::string_view head);
    // The version line to show: every "1.0" of `text` stands for `fileVersion` and a line feed.
    static CString ExpandVersion(const CString& text, const CString& fileVersion);

private:
    BOOL m_bLoaded = FALSE;
    CString m_strBackgroundPath;
    CString m_strLogoPath;
    CString m_strInvitation;
    CString m_strButtonCaption;
    CString m_strDetails;
    CString m_strVersion;
    CString m_strCopyright;
    CString m_strOkCaption;
    CString m_strUrl;
    COLORREF m_crInvitation = 0;
    COLORREF m_crDetails = 0;
    COLORREF m_crVersion = 0;
    COLORREF m_crCopyright = 0;
};
