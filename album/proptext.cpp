/*
 * Writes tags as indented lines and splits such text back into pairs of tag and value. The reader
 * runs one tag behind: NextPair holds a tag back until it has found the text that follows it, then
 * cleans both and hands them over together.
 */
#include "album/proptext.h"

#include "album/textform.h"
#include "platform/core/textescape.h"

namespace kovanta {

namespace {

std::string_view Trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(kTextFormSpace);
    if (first == std::string_view::npos) return std::string_view();
    std::size_t last = text.find_last_not_of(kTextFormSpace);
    return text.substr(first, last - first + 1);
}

std::string CleanTag(std::string_view raw) {
    std::string tag;
    tag.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // The slash goes only together with the bracket after it, so "<Name/>" gives "Name" while
        // "a/b" keeps its slash.
        if (raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '>') {
            ++i;
            continue;
        }
        char c = raw[i];
        tag += (c == '\r' || c == '\n' || c == '<' || c == '>') ? ' ' : c;
    }
    return std::string(Trim(tag));
}

std::string CleanValue(std::string_view raw) {
    std::string value(raw);
    for (char& c : value) {
        if (c == '<' || c == '>') c = ' ';
    }
    // Trimming comes before unescaping, so brackets and blanks that an escape stands for are kept.
    return UnescapeText(Trim(value));
}

}  // namespace

void PropTextWriter::AppendLine(int depth, std::string_view tag) {
    body_.append(std::size_t(depth > 0 ? depth : 0) * kIndentUnit, ' ');
    body_ += tag;
    body_ += "\r\n";
}

PropTextReader::PropTextReader(std::string_view bytes) : text_(DecodeTextFile(bytes)) {}

bool PropTextReader::NextPair(std::string& tag, std::string& value) {
    while (!done_) {
        std::size_t lt = text_.find('<', pos_);
        std::string_view rawValue = std::string_view(text_).substr(
            pos_, lt == std::string::npos ? std::string::npos : lt - pos_);
        bool hadTag = havePending_;
        // Taken out before the search below stores the next tag in the same member. Text ahead of
        // the first tag finds none pending and is dropped.
        std::string rawTag = std::move(pendingTag_);
        havePending_ = false;
        if (lt == std::string::npos) {
            done_ = true;
        } else {
            std::size_t gt = text_.find('>', lt);
            if (gt == std::string::npos) {
                done_ = true;  // a tag cut short ends the read
            } else {
                pendingTag_.assign(text_, lt, gt - lt + 1);
                havePending_ = true;
                pos_ = gt + 1;
            }
        }
        if (hadTag) {
            tag = CleanTag(rawTag);
            value = CleanValue(rawValue);
            return true;
        }
    }
    return false;
}

}  // namespace kovanta
