/*
 * Turns what the panes report into status-bar texts, a folder text and a help topic, and sends
 * them out when something has changed. UpdateStatusBar first classifies the active pane into cur_,
 * then RefreshStatusTexts compares cur_ with prev_ and refills the texts, then a new topic goes to
 * the information pane, and last prev_ takes over the counts for the next round. That order
 * matters, since both comparisons need the old prev_. ShowContextHelp classifies into a snapshot
 * of its own, so F1 does not disturb the comparison.
 */
#include "viewer/statustracker.h"

#include <cctype>

#include "data/ids/kovanta.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "uikit/base/programsettings.h"

namespace kovanta::viewer {

namespace {

std::string Text(UINT id) {
    return LoadStr(id).StdString();
}

std::string Count(UINT formatId, int count) {
    return FillConversions(Text(formatId), {StrFormat("%d", count)});
}

}  // namespace

// Scans the text once and copies whatever is not a conversion. With the values "3" and "8.50", the
// text "%d of %3.2f%%" becomes "3 of 8.50%". Inserted values are not scanned again, so a percent
// sign in a file name does no harm.
std::string FillConversions(const std::string& text, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign at the very end has nothing after it and is copied as it stands.
        if (text[i] != '%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Flags, width and precision, then the conversion letter.
        size_t end = i + 1;
        // A space counts as a flag, as in printf: in "50% done" the part "% d" is read as a
        // conversion. A literal percent sign in a bundle text therefore has to be written "%%".
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                     text[end] == '.' || text[end] == '-' || text[end] == '+' ||
                                     text[end] == ' ' || text[end] == '#' || text[end] == 'l'))
            ++end;
        // No conversion letter follows, so just the percent sign is copied here and the characters
        // after it go through the loop as ordinary text.
        if (end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]))) {
            out += text[i];
            continue;
        }
        // A conversion with no value left vanishes from the result; values beyond the last
        // conversion are ignored.
        if (next < values.size()) out += values[next];
        ++next;
        i = end;
    }
    return out;
}

std::string FormatByteSize(double bytes) {
    // The units are steps of 1024 but the switch comes at 1000, which keeps the figure short. 1536
    // bytes give 1.50 Kb; 1024000 bytes are exactly 1000 Kb, so they move on to 0.98 Mb.
    const double kb = bytes / 1024, mb = kb / 1024, gb = mb / 1024;
    struct Unit {
        double value;
        UINT id;
        const char* fallback;
    };
    const Unit unit = kb < 1000   ? Unit{kb, IDS_SIZE_KB, "Kb"}
                      : mb < 1000 ? Unit{mb, IDS_SIZE_MB, "Mb"}
                                  : Unit{gb, IDS_SIZE_GB, "Gb"};
    std::string name = Text(unit.id);
    if (name.empty()) name = unit.fallback;
    return StrFormat("%.2f %s", unit.value, name.c_str());
}

void CViewStateInfo::TakeCounts(const CViewStateInfo& other) {
    viewKind = other.viewKind;
    helpTopic = other.helpTopic;
    selectionCount = other.selectionCount;
    itemCount = other.itemCount;
    focusIndex = other.focusIndex;
}

// Compares the same five fields that TakeCounts copies; a field added to one belongs in the other.
// When the selection moves from one thumbnail to another, the count is 1 both times, and
// focusIndex is what tells the two states apart.
bool CViewStateInfo::SameCounts(const CViewStateInfo& other) const {
    return viewKind == other.viewKind && helpTopic == other.helpTopic &&
           selectionCount == other.selectionCount && itemCount == other.itemCount &&
           focusIndex == other.focusIndex;
}

void CStatusTracker::ThumbTopic(CViewStateInfo& state) {
    const ThumbListFacts facts = panes_.GetThumbFacts();
    state.selectionCount = facts.selectedCount;
    state.itemCount = facts.itemCount;
    state.focusIndex = facts.selectionMark;
    state.helpTopic =
        facts.selectedCount != 0 ? IDS_HELP_TOPIC_THUMBNAILS_SELECTED : IDS_HELP_TOPIC_THUMBNAILS;
}

void CStatusTracker::AlbumTopic(CViewStateInfo& state) {
    const AlbumFacts facts = panes_.GetAlbumFacts();
    state.selectionCount = facts.selectedCount;
    state.focusIndex = facts.focusIndex;
    state.itemCount = facts.pageCount;
    // This choice also steers FillAlbumStatus, which switches on the topic to decide which texts
    // to build.
    state.helpTopic = facts.selectedCount == 0 ? IDS_HELP_TOPIC_ALBUM
                      : facts.pageMode         ? IDS_HELP_TOPIC_ALBUM_PAGES_SELECTED
                                               : IDS_HELP_TOPIC_ALBUM_IMAGES_SELECTED;
}

// Resets pane, topic and kind, but leaves the texts alone. For the information and folder panes
// the counts also keep their earlier values; the new viewKind is enough to make SameCounts see a
// change.
UINT CStatusTracker::ClassifyActivePane(CViewStateInfo& state) {
    state.pane = ActivePane::kMissing;
    state.helpTopic = IDS_HELP_TOPIC_GETTING_STARTED;
    state.viewKind = VK_NONE;
    if (!panes_.HasLiveFrame()) return state.helpTopic;
    ActivePane pane = panes_.GetActivePane();
    switch (pane) {
        case ActivePane::kInfo:
            state.helpTopic = panes_.GetInfoTab() == 0 ? IDS_HELP_TOPIC_INFO_HELP_TAB
                                                       : IDS_HELP_TOPIC_INFO_OTHER_TAB;
            state.viewKind = VK_INFO;
            break;
        case ActivePane::kFolders:
            state.helpTopic = IDS_HELP_TOPIC_FOLDERS;
            state.viewKind = VK_FOLDERS;
            break;
        case ActivePane::kAlbumView:
            AlbumTopic(state);
            state.viewKind = VK_ALBUM;
            break;
        case ActivePane::kAlbumContainer:
            // The container stands for the album view inside it.
            pane = ActivePane::kAlbumView;
            AlbumTopic(state);
            state.viewKind = VK_ALBUM_CNT;
            break;
        // kMissing lands here too, so with a live frame `pane` does not come out as kMissing.
        default:
            // The thumbnails, and every pane that is none of the above.
            pane = ActivePane::kThumbs;
            ThumbTopic(state);
            state.viewKind = VK_THUMBS1;
            break;
    }
    state.pane = pane;
    // The FAQ replaces the topic alone; kind, pane and counts still describe the active pane.
    if (panes_.FaqHasFocus()) state.helpTopic = IDS_HELP_TOPIC_FAQ;
    return state.helpTopic;
}

std::string CStatusTracker::SpaceText() {
    std::uint64_t bytes = 0;
    // Unknown free space (no answer yet, or the query failed) shows no text.
    if (!panes_.GetFreeBytes(panes_.GetCurrentFolder(), bytes)) return std::string();
    return FillConversions(Text(IDS_FREE_SPACE), {FormatByteSize(double(bytes))});
}

void CStatusTracker::FillThumbStatus(CViewStateInfo& state) {
    state.promptText.clear();
    state.sizeText.clear();
    state.dimensionText.clear();
    state.spaceText.clear();
    const ThumbSelection thumbs = panes_.GetThumbSelection();
    const int selected = thumbs.selectedCount;
    // With nothing selected the bar describes the whole list. For three files of 2048 bytes it
    // shows the file count and 6.00 Kb; once one of them is selected it shows that file's name and
    // 2.00 Kb.
    state.sizeText = FormatByteSize(selected ? thumbs.selectedBytes : thumbs.totalBytes);
    if (selected == 0)
        state.promptText = Count(IDS_STATUS_FILES, thumbs.itemCount);
    else if (selected == 1)
        state.promptText = DisplayName(thumbs.name);
    else
        state.promptText = Count(IDS_STATUS_FILES_SELECTED, selected);
    if (selected == 1 && !thumbs.path.empty()) {
        state.clickedPath = thumbs.path;
        panes_.PostItemClicked(state.clickedPath);
    }
    state.spaceText = SpaceText();
    if (selected == 1) state.dimensionText = thumbs.dimension;
}

void CStatusTracker::FillAlbumStatus(CViewStateInfo& state) {
    state.promptText.clear();
    state.sizeText.clear();
    state.dimensionText.clear();
    state.spaceText = SpaceText();
    double selectedImageBytes = 0, totalBytes = 0, selectedPageBytes = 0;
    int selectedImages = 0, selectedPages = 0;
    const std::vector<AlbumPageStats> pages = panes_.GetAlbumPages();
    // One pass gathers the sums for every case below, and the topic then picks which of them is
    // shown.
    for (const AlbumPageStats& page : pages) {
        selectedImageBytes += page.selectedBytes;
        totalBytes += page.totalBytes;
        selectedImages += page.selectedCells;
        if (page.selected) {
            selectedPageBytes += page.totalBytes;
            ++selectedPages;
        }
    }
    switch (state.helpTopic) {
        case IDS_HELP_TOPIC_ALBUM:
            state.promptText = Count(IDS_STATUS_PAGES, int(pages.size()));
            state.sizeText = FormatByteSize(totalBytes);
            break;
        case IDS_HELP_TOPIC_ALBUM_PAGES_SELECTED:
            // The topic comes from the cursor's selection count, while selectedPages is counted
            // from the pages' own marks, so it can be 0 or 1 here. In both cases the cursor's page
            // is described; without one the texts stay empty, as cleared above.
            if (selectedPages > 1) {
                state.promptText = Count(IDS_STATUS_PAGES_SELECTED, selectedPages);
                state.sizeText = FormatByteSize(selectedPageBytes);
            } else if (const AlbumCursorPage page = panes_.GetCursorPage(); page.exists) {
                state.promptText = DisplayName(page.name);
                // The numbers are made into text first: 8.5 by 11 inches become "8.50" and
                // "11.00". They are filled in by position, so the bundle text has to name the
                // width before the height.
                state.dimensionText = FillConversions(
                    Text(IDS_STATUS_PAPER_SIZE), {StrFormat("%3.2f", page.widthInches),
                                                  StrFormat("%3.2f", page.heightInches)});
                state.sizeText = FormatByteSize(page.imageBytes);
            }
            break;
        case IDS_HELP_TOPIC_ALBUM_IMAGES_SELECTED:
            if (selectedImages > 1) {
                state.promptText = Count(IDS_STATUS_ALBUM_SELECTED, selectedImages);
                state.sizeText = FormatByteSize(selectedImageBytes);
            } else if (const AlbumCursorCell cell = panes_.GetCursorCell(); cell.exists) {
                state.promptText = DisplayName(cell.name);
                state.sizeText = FormatByteSize(cell.size);
                state.dimensionText = cell.dimension;
                // The information pane describes the one selected cell's photo, as it does
                // the one selected thumbnail.
                if (!cell.path.empty()) {
                    state.clickedPath = cell.path;
                    panes_.PostItemClicked(cell.path);
                }
            }
            break;
        default:
            break;
    }
}

void CStatusTracker::RefreshStatusTexts(BOOL force) {
    const std::string folder = panes_.GetCurrentFolder();
    // The remembered folder starts empty, so the flag is needed to count the first call as a
    // change even when the current folder is empty too.
    const bool folderChanged = !folderSeen_ || folder != lastFolder_;
    lastFolder_ = folder;
    folderSeen_ = true;
    // Stands before the early returns below, so the folder box follows the folder even when the
    // counts have not changed.
    if (!folderBoxSeen_ || folder != lastFolderBox_) {
        lastFolderBox_ = folder;
        folderBoxSeen_ = true;
        panes_.SetFolderText(folder);
    }
    if (!force && !folderChanged && cur_.SameCounts(prev_)) return;
    if (!panes_.HasLiveFrame()) return;
    switch (cur_.viewKind) {
        case VK_THUMBS: break;
        case VK_ALBUM:
        case VK_ALBUM_CNT: FillAlbumStatus(cur_); break;
        // The folder tree and the information pane have no status of their own: while one of them
        // is active the bar goes on describing the thumbnails. The help topic stays that of the
        // active pane.
        default:
            cur_.pane = ActivePane::kThumbs;
            FillThumbStatus(cur_);
            break;
    }
    panes_.SetPaneText(ID_INDICATOR_PROMPT, cur_.promptText);
    panes_.SetPaneText(ID_INDICATOR_SIZE, cur_.sizeText);
    panes_.SetPaneText(ID_INDICATOR_SPACE, cur_.spaceText);
    panes_.SetPaneText(ID_INDICATOR_DIMENSION, cur_.dimensionText);
    if (force) panes_.ResetPaneTexts();
}

void CStatusTracker::UpdateStatusBar(BOOL force) {
    // Returning here leaves prev_ as it was, so the first update after tracking is switched on
    // again compares with the state from before the pause.
    if (!tracking_ || !panes_.HasLiveFrame()) return;
    ClassifyActivePane(cur_);
    RefreshStatusTexts(force);
    // The information pane's own topics never replace the hint it shows.
    if (cur_.helpTopic != prev_.helpTopic && cur_.helpTopic != IDS_HELP_TOPIC_INFO_HELP_TAB &&
        cur_.helpTopic != IDS_HELP_TOPIC_INFO_OTHER_TAB)
        panes_.ShowHelpTopic(cur_.helpTopic);
    // Has to come last. Copied any earlier, it would make the refresh or the topic test find no
    // change.
    prev_.TakeCounts(cur_);
}

void CStatusTracker::ShowContextHelp() {
    CViewStateInfo state;
    const UINT topic = ClassifyActivePane(state);
    panes_.OpenHelpTopic(Text(topic));
}

}  // namespace kovanta::viewer
