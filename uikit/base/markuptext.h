// CMarkupText: the small HTML-like markup of the hint and information texts. A source (an HTML
// resource or a file) is cut into numbered sections at comments such as "<!-- $[61235] -->"
// (the text before the first one is section 0; "<!-- $[END] -->" ends the source), each section
// ending with an end tag. SetText turns one section's markup into elements (bold, italic, link
// and paragraph tags, texts, the end) and hands them one by one to an IMarkupOwner, which formats
// them and writes back where each text landed; a click on a link's text is then turned back into
// the link's target by OnLink.
//
// Tags are classified by what they contain once their slashes are removed: "<b>", "<i>", "<p>",
// "<a", "<end>", tried in that order; other tags are passed over. A link's target is its quoted
// attribute value; a link tag without one is not a link. Texts decode the escapes of
// platform/core/textescape.h. Each SetText reads with a look-ahead of its own.
#pragma once

#include <map>
#include <string_view>

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

class IMarkupOwner;

class CMarkupText {
public:
    enum Kind {
        kNone = 0,
        kBold = 1,
        kItalic = 2,
        kLink = 16,
        kParagraph = 32,
        kText = 64,
        kEnd = 128,
    };

    class CElement {
    public:
        void Clear();

        // A tag without blanks, or the characters of a text.
        CString m_strText;
        // The kind's name ("BOLD", "TEXT", "NONE", ...); a link's target for links and for the
        // text that a link encloses.
        CString m_strName;
        // Links: where the quoted value starts and ends in the tag; texts: the character range
        // where the owner put them.
        int m_nStart = 0;
        int m_nEnd = 0;
        int m_nReserved = 0;
        int m_nKind = kNone;
        // An opening tag (no "</"); FALSE for closing tags and texts.
        BOOL m_bOpening = FALSE;
    };

    CMarkupText() = default;
    virtual ~CMarkupText() = default;

    // The HTML resource `id` of the current resources, line breaks removed, cut into sections;
    // FALSE (and no sections) when there is no such resource.
    BOOL LoadResource(UINT id);
    // The lines of a text file, joined without their line ends, cut into sections; FALSE (and no
    // sections) when it cannot be read.
    BOOL LoadFile(LPCTSTR path);
    // `source` with its line breaks removed, cut into sections. Each load replaces the sections
    // of the one before.
    void LoadSource(std::string_view source);
    // Cuts the buffer into sections.
    void Parse();

    // The section `key`, created empty when there is none.
    CElement& GetSection(UINT key);
    void SetOwner(IMarkupOwner* owner) { m_pOwner = owner; }
    // Hands every element of `markup` to the owner (nothing for NULL or empty markup) and
    // records where each link's text landed.
    void SetText(LPCTSTR markup);
    // The owner's click on the character `firstChar`: when a link's text starts there, the owner
    // hears its target. `lastChar` is not needed.
    void OnLink(int firstChar, int lastChar);
    // Forgets every section and link.
    void Reset() { m_sections.clear(); }

private:
    CElement m_element;
    std::map<UINT, CElement> m_sections;
    CString m_strBuffer;
    IMarkupOwner* m_pOwner = nullptr;
};

class IMarkupOwner {
public:
    // Every element of a text in order; the owner may write a text's m_nStart and m_nEnd.
    virtual void OnElement(CMarkupText::CElement* element) = 0;
    virtual void OnLinkClicked(LPCTSTR target) = 0;

protected:
    ~IMarkupOwner() = default;
};
