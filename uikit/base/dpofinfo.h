// CDpofInfo: the camera print orders of a memory card. Cameras record which pictures are to be
// printed, shown or transferred in order files ("*.mrk") of a folder "MISC" at the card's root;
// an order file's name tells its kind ("print", "play" or "xfer"), and each of its image source
// entries names a picture relative to the MISC folder. Load reads every order file of the card
// that holds a folder; GetItem then tells which kinds of order name a picture.
//
// The card's root is the mount point that holds the folder. "MISC", the ".mrk" extension and the
// folders and file names of an entry are found without regard to case, so that a card copied to
// a case-sensitive disk (where the names may have changed case) reads the same. Pictures are
// recorded under their canonical path (links resolved), the form the browser shows, which is
// compared exactly; entries naming a file that does not exist, or one outside the card, are not
// recorded. An order file that cannot be read is passed over and the others are read.
//
// A card is read within limits, so that a damaged or hostile card cannot stall its reader: each
// folder is listed once per load (at most kMaxListedNames names), at most kMaxOrderFiles order
// files of at most kMaxOrderFileBytes each are read, and at most kMaxEntries image entries are
// looked up; a load stops early when the caller's cancel flag is raised.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

class CDpofInfo {
public:
    // Order kinds, OR-ed per picture.
    static constexpr UINT kPrint = 1;
    static constexpr UINT kPlay = 2;
    static constexpr UINT kTransfer = 4;

    // What one load reads at most. An order file is a few kilobytes naming at most a few
    // thousand pictures; a camera folder holds at most 9999 of them.
    static constexpr std::size_t kMaxOrderFileBytes = std::size_t(4) << 20;
    static constexpr int kMaxOrderFiles = 32;
    static constexpr int kMaxEntries = 10000;
    static constexpr std::size_t kMaxListedNames = 50000;

    class CItem {
    public:
        // The path, then " [", the name of each kind followed by ';', and "]".
        CString GetDescription() const;

        CString m_strPath;
        UINT m_uFlags = 0;
    };

    // `path`: the order file ReadFile reads when given none.
    explicit CDpofInfo(LPCTSTR path = nullptr);
    virtual ~CDpofInfo() = default;

    CDpofInfo(const CDpofInfo&) = delete;
    CDpofInfo& operator=(const CDpofInfo&) = delete;

    // Forgets every item and reads the order files of the card that holds `folder` (NULL, empty
    // or "FOLDER": the current folder).
    void Load(LPCTSTR folder);
    // The same for the card whose root is `root`.
    void LoadCard(const std::string& root);
    // Reads one order file (NULL: the one given to the constructor) with the current kind and
    // order folder; FALSE when it cannot be read.
    BOOL ReadFile(LPCTSTR path = nullptr);

    // A flag that stops Load, LoadCard and ReadFile early when raised (null: none); what was read
    // until then stays. The flag must outlive the loads.
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_pCancel = cancel; }
    bool IsCancelled() const { return m_pCancel && m_pCancel->load(); }

    // The item of that canonical path; when absent, a new one with `create`, else NULL.
    CItem* GetItem(LPCTSTR path, BOOL create);
    // What users return for a picture no order names: path "DEFAULT", no kinds.
    const CItem& GetDefaultItem() const { return m_defaultItem; }
    // The kind of an order file from its name: the first of "print", "play", "xfer" it contains
    // (compared in lower case); 0 for none.
    static UINT GetJobFlag(LPCTSTR fileName);

    void Clear();
    int GetCount() const { return int(m_items.size()); }
    // The items in path order; NULL at the end.
    CItem* GetFirstItem();
    CItem* GetNextItem();
    // "{" + each item's description + "}\n".
    LPCTSTR GetDescription();

private:
    void ParseLine(std::string_view line);
    // The canonical path of `relative` (an entry's path) below the order folder, the names found
    // without regard to case; empty when it names no file on the card.
    std::string ResolveEntry(std::string_view relative);
    // The entry of `folder` named `name`: the exact name when it exists, else the first name in
    // byte order that equals it without regard to case; empty when there is none. The folder
    // is listed once per load.
    std::string FindEntry(const std::string& folder, std::string_view name);

    // One folder's names, as listed once: the exact names, and for each name folded to lower
    // case the first of them in byte order.
    struct Listing {
        std::map<std::string, std::string> byFolded;
        std::set<std::string> exact;
    };
    const Listing& ListingOf(const std::string& folder);

    CItem m_defaultItem;
    std::map<std::string, CItem*> m_itemMap;
    std::vector<std::unique_ptr<CItem>> m_items;
    CString m_strFilePath;
    CString m_strDescription;
    std::map<std::string, CItem*>::iterator m_position;
    UINT m_uCurrentKind = 0;
    std::string m_cardRoot;     // canonical
    std::string m_orderFolder;  // canonical; empty when the card has no MISC folder
    std::map<std::string, Listing> m_listings;  // folders listed during this load
    int m_nEntriesRead = 0;
    const std::atomic<bool>* m_pCancel = nullptr;
};
