// The markup reader on any bytes, as a source of sections and as one text: it always ends, every
// element it hands over has a known kind, a link's quoted value lies inside its tag, and a click
// anywhere finds at most the targets it recorded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "uikit/base/markuptext.h"

namespace {

class CheckingOwner : public IMarkupOwner {
public:
    void OnElement(CMarkupText::CElement* element) override {
        switch (element->m_nKind) {
        case CMarkupText::kBold:
        case CMarkupText::kItalic:
        case CMarkupText::kParagraph:
        case CMarkupText::kEnd:
            break;
        case CMarkupText::kLink:
            if (element->m_bOpening) {
                const int length = element->m_strText.GetLength();
                if (element->m_nStart < 0 || element->m_nEnd <= element->m_nStart ||
                    element->m_nEnd >= length)
                    std::abort();
                targets.insert(element->m_strName.StdString());
            }
            break;
        case CMarkupText::kText:
            element->m_nStart = position;
            position += element->m_strText.GetLength();
            element->m_nEnd = position;
            break;
        default:
            std::abort();  // kind 0 is never handed over
        }
        ++count;
    }
    void OnLinkClicked(LPCTSTR target) override {
        if (!targets.count(target)) std::abort();
    }

    std::set<std::string> targets;
    int position = 0;
    int count = 0;
};

void Feed(const CString& text) {
    CMarkupText markup;
    CheckingOwner owner;
    markup.SetOwner(&owner);
    markup.SetText(text);
    // One element per character of the text and its added blank, at most, and an end.
    if (owner.count > text.GetLength() + 2) std::abort();
    for (int position = 0; position <= owner.position; ++position) markup.OnLink(position, position);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Feed(CString(bytes.c_str()));
    CMarkupText sections;
    sections.LoadSource(bytes);
    for (UINT key : {0u, 1u, 5u, 61235u}) Feed(sections.GetSection(key).m_strText);
    return 0;
}
