// The images of the open image's folder, in the order the viewer's thumbnail list shows them,
// and the step to the previous or next one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDpofInfo;

namespace kovanta::editor {

// One image file of the folder, with every field the viewer's sort keys use.
struct FolderEntry {
    std::string path;
    long long size = 0;        // sort key 1: bytes on disk
    std::string typeName;      // 2: the desktop's name of the file type
    std::int64_t lastWrite = 0;  // 3: seconds since the epoch
    std::string dimensions;    // 4: "<width>x<height>x<bits>b"
    int printOrder = 0;        // 5: camera print-order kinds (print 1, play 2, transfer 4)
};

// Sort keys 0..5: path, size, type name, last write, dimensions, print order.
constexpr int kSortKeyCount = 6;

// Fills an entry from the file; fields whose query fails stay empty or 0.
FolderEntry ReadFolderEntry(const std::string& path);

// The folder's JPEG, TIFF and bitmap files (extensions jpg, jpeg, tif, tiff, bmp, compared
// without regard to case), appended extension by extension and by name within one.
std::vector<FolderEntry> ListFolderImages(
    const std::string& folder,
    const std::function<FolderEntry(const std::string&)>& makeEntry = ReadFolderEntry);

// Sets each entry's print-order kinds from `orders` (0 for a file no order names); the files are
// looked up under their canonical paths, as the orders record them.
void SetPrintOrders(std::vector<FolderEntry>& list, CDpofInfo& orders);

// Reads the camera print orders of the card that holds `folder`.
void ReadCardOrders(CDpofInfo& orders, const std::string& folder);

// Ascending order keeps entries with equal keys in their order; descending is the exact reverse
// of the ascending order. A key outside 0..5 leaves the list as it is.
void SortFolderList(std::vector<FolderEntry>& list, int key, bool ascending);

// The position of the entry with exactly this path, -1 when there is none.
int FindFolderIndex(const std::vector<FolderEntry>& list, const std::string& path);

// The folder list of image mode and the position of the open image in it.
class FolderNavigation {
public:
    using Opener = std::function<bool(const std::string& path)>;

    using OrderReader = std::function<void(CDpofInfo& orders, const std::string& folder)>;

    // Lists the folder of `openedPath` with the print orders `readOrders` reads for it, sorts
    // it and finds the image in it.
    void Rebuild(const std::string& openedPath, const OrderReader& readOrders = ReadCardOrders);
    // Puts a list in place (tests, and Rebuild).
    void SetList(std::vector<FolderEntry> list, const std::string& openedPath);
    void Clear();

    const std::vector<FolderEntry>& List() const { return list_; }
    int CurrentIndex() const { return index_; }
    int SortKey() const { return key_; }
    bool SortAscending() const { return ascending_; }
    void SetSort(int key, bool ascending);

    bool CanPrevious() const { return index_ > 0 && index_ < int(list_.size()); }
    bool CanNext() const { return index_ >= 0 && index_ < int(list_.size()) - 1; }
    // Opens the previous or next image with `open`; the position moves first and stays moved
    // also when the open fails or is cancelled, so the next step goes on past that file. FALSE
    // when there is no such image or the open failed.
    bool Step(int delta, const Opener& open);
    // The viewer's sort changed: re-sorts and finds `currentPath` again. A key outside 0..5, or
    // the order already in force, changes nothing.
    void OnSortChanged(int key, bool ascending, const std::string& currentPath);

private:
    std::vector<FolderEntry> list_;
    int index_ = -1;
    int key_ = 0;
    bool ascending_ = false;
};

}  // namespace kovanta::editor
