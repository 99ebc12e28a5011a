#include "uikit/base/markuptext.h"

#include <cstdlib>
#include <string>

#include "data/ids/toolkit.h"
#include "platform/core/files.h"
#include "platform/core/textescape.h"
#include "platform/res/resourceloader.h"

namespace {

// A markup file is a few kilobytes of help texts; a longer one is not read.
constexpr std::size_t kMaxSourceBytes = std::size_t(4) << 20;

struct TagKind {
    const char* tag;
    int kind;
    const char* name;
};
// Searched in this order.
constexpr TagKind kTagKinds[] = {
    {"<b>", CMarkupText::kBold, "BOLD"},
    {"<i>", CMarkupText::kItalic, "ITALIC"},
    {"<p>", CMarkupText::kParagraph, "PARA"},
    {"<a", CMarkupText::kLink, "LINK"},
    {"<end>", CMarkupText::kEnd, "END"},
};

// The characters of one SetText, with the one character of look-ahead that reading keeps
// between elements.
class MarkupReader {
public:
    explicit MarkupReader(std::string_view text) : text_(text) {}

    // The next character; false at the end of the input.
    bool Next(char& c) {
        if (hasLookAhead_) {
            hasLookAhead_ = false;
            c = lookAhead_;
            return true;
        }
        if (pos_ >= text_.size()) return false;
        c = text_[pos_++];
        return true;
    }
    void PutBack(char c) {
        lookAhead_ = c;
        hasLookAhead_ = true;
    }

    // Reads one element into `element`; at the end of the input it becomes an end element.
    void ReadElement(CMarkupText::CElement& element);

private:
    static void Classify(CMarkupText::CElement& element);
    static void ReadLinkTarget(CMarkupText::CElement& element);

    std::string_view text_;
    std::size_t pos_ = 0;
    char lookAhead_ = 0;
    bool hasLookAhead_ = false;
};

void MakeEnd(CMarkupText::CElement& element) {
    element.Clear();
    element.m_nKind = CMarkupText::kEnd;
    element.m_strName = "END";
}

void MarkupReader::ReadElement(CMarkupText::CElement& element) {
    element.Clear();
    char c = 0;
    if (!Next(c)) return MakeEnd(element);
    CString collected(c);
    const bool isText = c != '<';
    if (isText) {
        // A text runs up to the next tag or the end of the input; a tag that the input ends
        // inside is no tag, and the end follows.
        while (Next(c)) {
            if (c == '<') {
                PutBack(c);
                break;
            }
            collected += c;
        }
    } else {
        while (c != '>') {
            if (!Next(c)) return MakeEnd(element);
            collected += c;
        }
        element.m_bOpening = collected.Find("</") < 0;
        collected.Remove(' ');
    }
    if (collected.GetLength() == 1) collected.TrimRight();

    if (isText) {
        element.m_strText = kovanta::UnescapeText(collected.StdString());
        element.m_nKind = CMarkupText::kText;
        element.m_strName = "TEXT";
        return;
    }
    element.m_strText = collected;
    Classify(element);
}

void MarkupReader::Classify(CMarkupText::CElement& element) {
    CString bare = element.m_strText;
    bare.Remove('/');
    element.m_nKind = CMarkupText::kNone;
    element.m_strName = "NONE";
    for (const TagKind& kind : kTagKinds) {
        if (bare.Find(kind.tag) >= 0) {
            element.m_nKind = kind.kind;
            element.m_strName = kind.name;
            break;
        }
    }
    if (element.m_nKind == CMarkupText::kLink) ReadLinkTarget(element);
}

// The target is the value between the first `="` and the next quote. An opening link tag without
// a whole quoted value is no link and is passed over; a closing one needs no target.
void MarkupReader::ReadLinkTarget(CMarkupText::CElement& element) {
    const CString& tag = element.m_strText;
    const int start = tag.Find("=\"");
    const int end = start < 0 ? -1 : tag.Find('"', start + 2);
    if (end < 0) {
        if (element.m_bOpening) {
            element.m_nKind = CMarkupText::kNone;
            element.m_strName = "NONE";
        } else {
            element.m_strName.Empty();
        }
        return;
    }
    element.m_nStart = start;
    element.m_nEnd = end;
    element.m_strName = tag.Mid(start + 2, end - start - 2);
}

// A section key as the marker writes it: an optionally signed decimal number; anything else
// reads as 0.
UINT SectionKey(const CString& text) {
    return UINT(std::strtoll(text, nullptr, 10));
}

}  // namespace

void CMarkupText::CElement::Clear() {
    m_strText.Empty();
    m_strName.Empty();
    m_nStart = m_nEnd = m_nReserved = m_nKind = 0;
    m_bOpening = FALSE;
}

BOOL CMarkupText::LoadResource(UINT id) {
    const auto bytes = kovanta::FindCurrentResource(kovanta::ResourceType::Html, id);
    LoadSource(bytes ? *bytes : std::string_view());
    return bytes.has_value();
}

BOOL CMarkupText::LoadFile(LPCTSTR path) {
    std::string bytes;
    const bool read = path && kovanta::ReadWholeFile(path, bytes, kMaxSourceBytes);
    LoadSource(read ? bytes : std::string());
    return read;
}

void CMarkupText::LoadSource(std::string_view source) {
    std::string buffer(source);
    std::erase(buffer, '\r');
    std::erase(buffer, '\n');
    m_strBuffer = std::move(buffer);
    Reset();
    Parse();
}

void CMarkupText::Parse() {
    CString sectionEnd;
    if (!sectionEnd.LoadString(IDS_MARKUP_SECTION_END)) sectionEnd = "<end> </end>\n";
    UINT key = 0;
    int sectionStart = 0;
    int searchFrom = 0;
    while (true) {
        const int open = m_strBuffer.Find("<!--", searchFrom);
        if (open < 0) break;
        // A comment that is never closed ends the source.
        const int close = m_strBuffer.Find("-->", open + 4);
        if (close < 0) break;
        searchFrom = close + 3;
        CString marker = m_strBuffer.Mid(open + 4, close - open - 4);
        marker.Remove('$');
        marker.Remove('[');
        marker.Remove(']');
        marker.Trim();
        // An ordinary comment stays in the section's text, where the tags pass it over.
        if (marker.IsEmpty()) continue;
        GetSection(key).m_strText = m_strBuffer.Mid(sectionStart, open - sectionStart) + sectionEnd;
        if (marker == "END") break;
        key = SectionKey(marker);
        sectionStart = searchFrom;
    }
}

CMarkupText::CElement& CMarkupText::GetSection(UINT key) {
    return m_sections[key];
}

void CMarkupText::SetText(LPCTSTR markup) {
    if (!markup || !*markup) return;
    m_strBuffer = CString(markup) + " ";
    MarkupReader reader(m_strBuffer.StdString());
    m_element.Clear();
    while (m_element.m_nKind != kEnd) {
        reader.ReadElement(m_element);
        if (m_element.m_nKind == kNone) continue;
        if (m_pOwner) m_pOwner->OnElement(&m_element);
        if (m_element.m_nKind != kLink || !m_element.m_bOpening) continue;
        // The link's text (the next element that is not passed over): the owner places it, and
        // a click there finds the target.
        const CString target = m_element.m_strName;
        do {
            reader.ReadElement(m_element);
        } while (m_element.m_nKind == kNone);
        if (m_pOwner) m_pOwner->OnElement(&m_element);
        m_element.m_strName = target;
        m_sections[UINT(m_element.m_nStart)] = m_element;
    }
}

void CMarkupText::OnLink(int firstChar, int /*lastChar*/) {
    if (!m_pOwner) return;
    const CElement& element = GetSection(UINT(firstChar));
    if (element.m_nKind == kText) m_pOwner->OnLinkClicked(element.m_strName);
}
