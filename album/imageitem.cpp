/*
 * Holds one cell of an album: its file, caption, layout rectangles and a thumbnail loaded on
 * demand. Setting a path records the file's data at once, while picture information and bitmap are
 * read later, through GetFittedImageRect, EnsureThumbnailFor and LoadThumbnail. Decoding runs
 * without the lock, and generation_ tells whether its result still belongs to the cell. The mutex
 * lock_ guards the cell's own fields; methods ending in Locked expect the caller to hold it and
 * must not take it again. A result_ of 1 means success; another value blocks further loading until
 * the bitmap is freed.
 */
#include "album/imageitem.h"

#include "album/albumstrings.h"
#include "album/cellcodec.h"
#include "album/exchangedata.h"
#include "album/leadexception.h"
#include "album/numbertext.h"
#include "album/thumbnailsource.h"
#include "exif/imageinfo.h"
#include "platform/core/paths.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "platform/gdi/crect.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>

namespace imaging = kovanta::imaging;
using kovanta::TruncToInt;

namespace {

// Counted up before use, so the first id is 1; atomic, so cells made on different threads get
// different ids.
std::atomic<UINT> g_uidCounter{0};

LOGFONT DefaultFont(const std::string& face) {
    LOGFONT font = {};
    font.lfHeight = 12;
    font.lfWeight = 400;
    font.lfCharSet = 1;
    font.lfOutPrecision = 4;
    font.lfClipPrecision = 0x20;
    font.lfQuality = 2;
    // One byte is held back for the terminating zero, which the zeroed structure already supplies.
    const std::string_view cut = kovanta::Utf8CutBytes(face, LF_FACESIZE - 1);
    std::memcpy(font.lfFaceName, cut.data(), cut.size());
    return font;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// "%2i.%2i.%4i %2i:%2i" of a file time in local time.
std::string FormatFileTime(const timespec& time) {
    std::tm local = {};
    const std::time_t seconds = time.tv_sec;
    if (!localtime_r(&seconds, &local)) return std::string();
    // tm_mon counts from 0 and tm_year from 1900: month 2 of year 121 prints as " 3.2021".
    return kovanta::StrFormat("%2i.%2i.%4i %2i:%2i", local.tm_mday, local.tm_mon + 1,
                              local.tm_year + 1900, local.tm_hour, local.tm_min);
}

}  // namespace

UINT CImageItem::NextUid() {
    return ++g_uidCounter;
}

CImageItem::CImageItem() : CImageItem(RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}) {}

CImageItem::CImageItem(const RECT& place, const RECT& image, const RECT& text) {
    Init(place, image, text);
}

CImageItem::~CImageItem() {
    kovanta::CThumbnailSource::Current().Forget(*this);
    FreeBitmap();
}

void CImageItem::Init(const RECT& place, const RECT& image, const RECT& text) {
    SetUniqueId(NextUid());
    SetState(ST_REFRESH, 1);
    SetFrameRect(1, 1, 2, 2);
    std::lock_guard<std::mutex> guard(lock_);
    place_ = place;
    image_ = image;
    text_ = text;
    exif_ = false;
    path_.clear();
    displayName_.clear();
    bitmap_.reset();
    info_ = imaging::FileInfo{};
    fileData_ = kovanta::FileInfo{};
    infoRead_ = false;
    loaded_ = false;
    result_ = 1;
    // A load still decoding for the former content finds another number and drops its result.
    ++generation_;
    rotation_ = 0;
    sizing_ = SIZING_IMAGE_FULL;
    textColor_ = 0;
    textAlign_ = 1;
    linesFixed_ = true;
    linesCount_ = 1;
    description_.clear();
    std::string face = kovanta::AlbumString(IDS_CELL_TEXT_FACE);
    font_ = DefaultFont(face.empty() ? "Arial" : face);
}

std::string CImageItem::GetName() const {
    std::lock_guard<std::mutex> guard(lock_);
    return displayName_;
}

std::string CImageItem::Dump() const {
    return kovanta::StrFormat("{%s} UID: %d, ID: %d, PID: %d, [%s]", GetName().c_str(),
                              int(GetUniqueId()), GetImageIndex(), GetPageIndex(),
                              GetStateText().c_str());
}

RECT CImageItem::GetRect(UINT kind) const {
    std::lock_guard<std::mutex> guard(lock_);
    switch (kind) {
        case RK_IMAGE:
            return image_;
        case RK_TEXT:
            return text_;
        case RK_PLACE:
            return place_;
        default:
            return rect_;
    }
}

// The named rectangle and the frame both receive the value; an unlisted kind changes the frame
// alone.
void CImageItem::SetRect(const RECT& rect, UINT kind) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        switch (kind) {
            case RK_IMAGE:
                image_ = rect;
                break;
            case RK_TEXT:
                text_ = rect;
                break;
            case RK_PLACE:
                place_ = rect;
                break;
            default:
                break;
        }
    }
    SetFrameRect(rect.left, rect.top, rect.right, rect.bottom);
}

// The origin is added unscaled: origin (10,20), rectangle 0,0,100,50 and scale 0.5 give
// 10,20,60,45. The edges are truncated one by one rather than as a width, so neighbours with a
// common edge still meet after scaling.
RECT CImageItem::ScaleRect(POINT origin, const RECT& rect, double sx, double sy) {
    return RECT{TruncToInt(origin.x + rect.left * sx), TruncToInt(origin.y + rect.top * sy),
                TruncToInt(origin.x + rect.right * sx), TruncToInt(origin.y + rect.bottom * sy)};
}

void CImageItem::SetScaledRects(int x, int y, double sx, double sy) {
    const RECT r = ScaleRect(POINT{x, y}, GetRect(RK_PLACE), sx, sy);
    SetFrameRect(r.left, r.top, r.right, r.bottom);
}

// ---- File and names -------------------------------------------------------------------------

void CImageItem::SetFilePath(const std::string& path) {
    SetState(ST_REFRESH, 1);
    std::lock_guard<std::mutex> guard(lock_);
    SetFilePathLocked(path);
}

void CImageItem::SetFilePathLocked(const std::string& path) {
    // Also raises generation_, so a load begun for the old path cannot publish its picture here.
    FreeBitmapLocked();
    info_ = imaging::FileInfo{};
    infoRead_ = false;
    path_ = path;
    displayName_ = std::string(kovanta::PathName(path_));
    // A caption the cell already has survives a change of file; without one the file name takes
    // its place.
    if (description_.empty()) description_ = displayName_;
    fileData_ = kovanta::FileInfo{};
    result_ = 1;
    // Without a path the cell falls back to the default text attributes, which also clears the
    // caption, rotation and sizing.
    if (!path_.empty()) {
        ReadFileDataLocked();
    } else {
        ResetTextLocked();
    }
}

std::string CImageItem::GetFilePath() const {
    std::lock_guard<std::mutex> guard(lock_);
    return path_;
}

BOOL CImageItem::HasImage() const {
    std::lock_guard<std::mutex> guard(lock_);
    return HasImageLocked();
}

bool CImageItem::HasImageLocked() const {
    return !path_.empty() && path_[0] != '\0';
}

std::string CImageItem::GetFileText(int kind) const {
    std::lock_guard<std::mutex> guard(lock_);
    return FileTextLocked(kind);
}

std::string CImageItem::FileTextLocked(int kind) const {
    // Names split at the last "/"; a name in the root ("/x.jpg") has the folder "/".
    switch (kind) {
        case 0:
            return std::string(kovanta::PathName(path_));
        case 1:
            return std::string(kovanta::PathStem(kovanta::PathName(path_)));
        case 2:
            return std::string(kovanta::PathExtension(kovanta::PathName(path_)));
        case 3:
            return std::string(kovanta::PathFolder(path_));
        case 4:
            return (fileData_.attributes & FILE_ATTRIBUTE_HIDDEN)
                       ? kovanta::AlbumString(IDS_ATTR_HIDDEN)
                       : std::string();
        case 5:
            return (fileData_.attributes & FILE_ATTRIBUTE_READONLY)
                       ? kovanta::AlbumString(IDS_ATTR_READONLY)
                       : std::string();
        case 6:
            return path_.empty() ? std::string() : FormatFileTime(fileData_.creationTime);
        case 7:
            return path_.empty() ? std::string() : FormatFileTime(fileData_.accessTime);
        case 8:
            return path_.empty() ? std::string() : FormatFileTime(fileData_.writeTime);
        case 9: {
            static const char units[] = {'B', 'K', 'M', 'G'};
            double value = double(fileData_.size);
            int unit = 0;
            // At most three divisions, so the index stays within units. The limit itself is not
            // divided: 1024 bytes print as 1024.000000B, while 3145728 becomes 3072, then 3, and
            // prints as 3.000000M.
            for (int i = 0; i < 3; ++i) {
                if (value > 1024.0) {
                    value /= 1024.0;
                    ++unit;
                }
            }
            return kovanta::StrFormat("%f%c", value, units[unit]);
        }
        case FT_PIXEL_SIZE:
            if (info_.width == 0 && info_.height == 0) return std::string();
            return kovanta::FormatNumbers(kovanta::AlbumString(IDS_PIXEL_SIZE),
                                          {info_.width, info_.height});
        default:
            return std::string();
    }
}

std::string CImageItem::GetDescription() const {
    std::lock_guard<std::mutex> guard(lock_);
    return description_.empty() ? FileTextLocked(0) : description_;
}

std::string CImageItem::GetText() const {
    std::lock_guard<std::mutex> guard(lock_);
    return description_;
}

void CImageItem::SetText(const std::string& text) {
    SetState(ST_REFRESH, 1);
    std::lock_guard<std::mutex> guard(lock_);
    description_ = text;
}

double CImageItem::GetFileSize() const {
    std::lock_guard<std::mutex> guard(lock_);
    return double(fileData_.size);
}

BOOL CImageItem::FileExists() const {
    // Works on a copy of the path, so the lock is not held during the disk access. An empty path
    // counts as existing, which keeps CheckFile from marking a text cell as missing.
    const std::string path = GetFilePath();
    struct stat st;
    return path.empty() || ::stat(path.c_str(), &st) == 0;
}

BOOL CImageItem::HasFileChanged() const {
    std::lock_guard<std::mutex> guard(lock_);
    if (path_.empty()) return FALSE;
    kovanta::FileInfo now;
    // A vanished file is compared as a blank record: it differs from the stored data once, and
    // after ResetFileInfo has stored a blank record too it no longer counts as changed.
    if (!kovanta::GetFileInfo(path_, now)) now = kovanta::FileInfo{};
    // The access time is left out, since merely reading the picture may alter it.
    const bool same = now.attributes == fileData_.attributes &&
                      SameTime(now.creationTime, fileData_.creationTime) &&
                      SameTime(now.writeTime, fileData_.writeTime) && now.size == fileData_.size;
    return !same;
}

// Both questions come before ResetFileInfo, which stores the file's new data and would make
// HasFileChanged answer no. The return value tells of existence, not of change.
BOOL CImageItem::CheckFile() {
    const BOOL exists = FileExists();
    const BOOL changed = HasFileChanged();
    if (changed) ResetFileInfo();
    SetState(ST_EXISTS, exists ? 1 : 0);
    if (changed) SetState(ST_REFRESH, 1);
    return exists;
}

// The path, the caption and the text attributes stay; a failed cell gets a new try, because
// result_ returns to 1.
void CImageItem::ResetFileInfo() {
    std::lock_guard<std::mutex> guard(lock_);
    FreeBitmapLocked();
    info_ = imaging::FileInfo{};
    infoRead_ = false;
    result_ = 1;
    fileData_ = kovanta::FileInfo{};
    if (!path_.empty()) ReadFileDataLocked();
}

void CImageItem::ReadFileDataLocked() {
    if (!kovanta::GetFileInfo(path_, fileData_)) fileData_ = kovanta::FileInfo{};
}

void CImageItem::ReadFileInfoLocked() {
    if (infoRead_ || result_ != 1 || path_.empty()) return;
    // The information of one path is read once, also when the read fails.
    infoRead_ = true;
    imaging::FileInfo info;
    // Runs with lock_ held, so other users of the cell wait for the codec. A failure is kept in
    // result_ and leaves info_ as it was.
    result_ = CCellCodec::Current().ReadInfo(path_, info);
    if (result_ == 1) info_ = info;
}

imaging::FileInfo CImageItem::GetFileInfo() {
    std::lock_guard<std::mutex> guard(lock_);
    ReadFileInfoLocked();
    return info_;
}

void CImageItem::CopyFileInfo(imaging::FileInfo& dest) const {
    std::lock_guard<std::mutex> guard(lock_);
    dest = info_;
}

// ---- Text and image attributes ----------------------------------------------------------------

void CImageItem::GetLogFont(LOGFONT& dest) const {
    std::lock_guard<std::mutex> guard(lock_);
    dest = font_;
}

void CImageItem::SetLogFont(const LOGFONT& src) {
    std::lock_guard<std::mutex> guard(lock_);
    font_ = src;
}

COLORREF CImageItem::GetTextColor() const {
    std::lock_guard<std::mutex> guard(lock_);
    return textColor_;
}

void CImageItem::SetTextColor(COLORREF color) {
    std::lock_guard<std::mutex> guard(lock_);
    textColor_ = color;
}

int CImageItem::GetTextHAlign() const {
    std::lock_guard<std::mutex> guard(lock_);
    return textAlign_;
}

void CImageItem::SetTextHAlign(int align) {
    std::lock_guard<std::mutex> guard(lock_);
    textAlign_ = align;
}

int CImageItem::GetImageRotation() const {
    std::lock_guard<std::mutex> guard(lock_);
    return rotation_;
}

void CImageItem::SetImageRotation(int degrees) {
    std::lock_guard<std::mutex> guard(lock_);
    // Rotation is applied while loading, so a bitmap already held keeps its old turn until it is
    // freed and loaded again.
    rotation_ = degrees;
}

int CImageItem::GetImageSizing() const {
    std::lock_guard<std::mutex> guard(lock_);
    return sizing_;
}

void CImageItem::SetImageSizing(int mode) {
    std::lock_guard<std::mutex> guard(lock_);
    sizing_ = mode;
}

int CImageItem::GetLinesCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return linesCount_;
}

BOOL CImageItem::GetLinesFixed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return linesFixed_;
}

void CImageItem::ResetText() {
    std::lock_guard<std::mutex> guard(lock_);
    ResetTextLocked();
}

// Resets rotation and sizing too, but neither path nor bitmap.
void CImageItem::ResetTextLocked() {
    rotation_ = 0;
    sizing_ = SIZING_IMAGE_FULL;
    textColor_ = 0;
    textAlign_ = 1;
    linesFixed_ = true;
    linesCount_ = 1;
    description_.clear();
    font_ = DefaultFont("Arial");
}

RECT CImageItem::FitImageRect(int width, int height, const RECT& box) const {
    // GetImageSizing takes lock_; code that already holds it uses the overload with a sizing
    // argument, as FitLocked does.
    return FitImageRect(width, height, box, GetImageSizing());
}

// Centres the picture in the box by moving two opposite edges by the same amount. For 4000 x 3000
// in a 200 x 200 box at 0,0, sx is 0.05 and sy about 0.067. SIZING_IMAGE_FULL then keeps the width
// and moves top and bottom in by 25, giving a height of 150. SIZING_PAPER_FULL keeps the height;
// the shift is -33, so the width runs from -33 to 233 and the box is covered.
RECT CImageItem::FitImageRect(int width, int height, const RECT& box, int sizing) {
    // A size of 0, as before the information is read, counts as 1 and avoids a division by zero.
    const double w = width <= 0 ? 1.0 : double(width);
    const double h = height <= 0 ? 1.0 : double(height);
    const double boxWidth = double(box.right) - double(box.left);
    const double boxHeight = double(box.bottom) - double(box.top);
    const double sx = boxWidth / w;
    const double sy = boxHeight / h;
    RECT fit = box;
    // The vertical form keeps the box's width and changes its height to the image's at sx;
    // the horizontal form keeps the height and changes the width at sy.
    const auto vertical = [&] {
        const int d = TruncToInt((boxHeight - h * sx) / 2.0);
        fit.top = TruncToInt(double(fit.top) + d);
        fit.bottom = TruncToInt(double(fit.bottom) - d);
    };
    const auto horizontal = [&] {
        const int d = TruncToInt((boxWidth - w * sy) / 2.0);
        fit.left = TruncToInt(double(fit.left) + d);
        fit.right = TruncToInt(double(fit.right) - d);
    };
    if (sizing == SIZING_IMAGE_FULL) {
        if (sx < sy) {
            vertical();
        } else {
            horizontal();
        }
    } else if (sizing == SIZING_PAPER_FULL) {
        if (sx > sy) {
            vertical();
        } else {
            horizontal();
        }
    } else {
        horizontal();
    }
    return fit;
}

// ---- Loading ----------------------------------------------------------------------------------

int CImageItem::GetLoadState() const {
    std::lock_guard<std::mutex> guard(lock_);
    return GetLoadStateLocked();
}

int CImageItem::GetLoadStateLocked() const {
    if (!HasImageLocked()) return LS_NO_FILE;
    if (result_ != 1) return LS_FAILED;
    if (loaded_) return LS_LOADED;
    return LS_NOT_LOADED;
}

int CImageItem::GetResult() const {
    std::lock_guard<std::mutex> guard(lock_);
    return result_;
}

int CImageItem::LoadThumbnail(int width, int height, const std::atomic<bool>* stop) {
    std::string path;
    int rotation = 0;
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The bitmap is turned after loading: a quarter turn asks for the sides swapped.
        if (rotation_ % 180 != 0) std::swap(width, height);
        // A cell already loaded or failed is not decoded again; a stored failure comes back as a
        // code here, not as an exception.
        if (loaded_ || result_ != 1) return result_;
        // The file data is stored before decoding, so a change made to the file during the load
        // still shows up in HasFileChanged.
        ReadFileDataLocked();
        ReadFileInfoLocked();
        if (!HasImageLocked()) return result_;
        path = path_;
        rotation = rotation_;
        generation = generation_;
    }
    // Decoded without the lock into a bitmap of this call's own.
    imaging::Bitmap bitmap;
    int result = CCellCodec::Current().LoadThumbnail(path, width, height, stop, bitmap);
    // Rotate is given hundredths of a degree, after full turns are dropped: 450 becomes 90 and is
    // passed as 9000.
    if (result == 1 && rotation != 0)
        result = CCellCodec::Current().Rotate(bitmap, (rotation % 360) * 100);
    const bool exif = result == 1 && ReadExif(path);

    std::lock_guard<std::mutex> guard(lock_);
    // The path was set again or the bitmap freed meanwhile: this result is not the cell's.
    if (generation != generation_) return result_;
    // Another thread published first.
    if (loaded_) return result_;
    // A failed load or rotation is kept, so that painting does not retry it every time.
    result_ = result;
    // Thrown after result_ is stored; unwinding releases the lock and the undelivered bitmap.
    if (result != 1) throw CLeadException(result);
    // Published as a shared, constant bitmap: a reader holding a pointer from GetBitmap keeps its
    // picture after the cell frees or replaces it.
    bitmap_ = std::make_shared<const imaging::Bitmap>(std::move(bitmap));
    loaded_ = true;
    exif_ = exif;
    return result_;
}

int CImageItem::EnsureThumbnail(int width, int height, const std::atomic<bool>* stop) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // A larger bitmap is fetched when both sides fall short: one of 200 x 150 is kept for 300
        // x 150 but freed for 300 x 225, unless it already holds the whole picture.
        if (GetLoadStateLocked() == LS_LOADED && bitmap_ && width > bitmap_->Width() &&
            height > bitmap_->Height() && !HoldsWholeImageLocked())
            FreeBitmapLocked();
        if (GetLoadStateLocked() != LS_NOT_LOADED) return result_;
    }
    // Called after the lock is released, since LoadThumbnail takes it. Two threads may both
    // decode; the first to finish publishes.
    return LoadThumbnail(width, height, stop);
}

RECT CImageItem::FitLocked(const RECT& box) const {
    // The information describes the unturned picture, so a quarter turn fits 4000 x 3000 as 3000 x
    // 4000.
    int width = info_.width, height = info_.height;
    if (rotation_ % 180 != 0) std::swap(width, height);
    return FitImageRect(width, height, box, sizing_);
}

RECT CImageItem::GetFittedImageRect(const RECT& box) {
    std::lock_guard<std::mutex> guard(lock_);
    ReadFileInfoLocked();
    return FitLocked(box);
}

void CImageItem::EnsureThumbnailFor(const RECT& box, const std::atomic<bool>* stop) {
    const RECT fit = GetFittedImageRect(box);
    // Asked after the fit, because reading the information there may have failed; loading is then
    // not tried.
    if (GetResult() != 1) return;
    EnsureThumbnail(fit.right - fit.left, fit.bottom - fit.top, stop);
}

// Answers from what is in memory and reads no file, so unread information counts as a need. A
// failed cell answers FALSE, or it would be asked for again and again.
BOOL CImageItem::NeedsThumbnailFor(const RECT& box) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (!HasImageLocked() || result_ != 1) return FALSE;
    if (!infoRead_ || !loaded_ || !bitmap_) return TRUE;
    const RECT fit = FitLocked(box);
    // The same test as in EnsureThumbnail; if the two differed, a cell could keep asking for a
    // load that is then refused.
    return fit.right - fit.left > bitmap_->Width() && fit.bottom - fit.top > bitmap_->Height() &&
           !HoldsWholeImageLocked();
}

bool CImageItem::HoldsWholeImageLocked() const {
    // A photo smaller than its box is loaded at its own size: loading it again for the box
    // would give the same bitmap, and a cell that asked again after each load would never rest.
    if (!bitmap_ || !infoRead_) return false;
    int width = info_.width, height = info_.height;
    if (rotation_ % 180 != 0) std::swap(width, height);
    return bitmap_->Width() >= width && bitmap_->Height() >= height;
}

void CImageItem::FreeBitmap() {
    std::lock_guard<std::mutex> guard(lock_);
    FreeBitmapLocked();
}

// Returns the cell to not loaded: the information is due to be read again, a stored failure is
// forgotten, and the new generation_ makes a load under way drop its result. info_ keeps its
// values until that reading.
void CImageItem::FreeBitmapLocked() {
    bitmap_.reset();
    loaded_ = false;
    infoRead_ = false;
    result_ = 1;
    ++generation_;
}

std::shared_ptr<const imaging::Bitmap> CImageItem::GetBitmap() const {
    std::lock_guard<std::mutex> guard(lock_);
    return loaded_ ? bitmap_ : nullptr;
}

BOOL CImageItem::HasExif() const {
    std::lock_guard<std::mutex> guard(lock_);
    return exif_;
}

bool CImageItem::ReadExif(const std::string& path) {
    // The reader opens regular files only, without blocking.
    CImageInfo reader(path);
    reader.ReadJpeg();
    return reader.HasExif();
}

void CImageItem::ReadExifFlag() {
    // Reads without the lock and then compares paths, so the flag of a former file is not given to
    // a new one. Until the reading ends the flag is false.
    const std::string path = GetFilePath();
    {
        std::lock_guard<std::mutex> guard(lock_);
        exif_ = false;
    }
    const bool exif = ReadExif(path);
    std::lock_guard<std::mutex> guard(lock_);
    if (path == path_) exif_ = exif;
}

// ---- Persistence ------------------------------------------------------------------------------

void CImageItem::SaveProps(CExchangeItem* item) {
    if (!item) return;
    std::unique_lock<std::mutex> guard(lock_);
    item->SetPath(path_);
    item->SetImageIndex(GetImageIndex());
    item->SetPageIndex(GetPageIndex());
    item->GetProp(XPID_AUID).SetTriple(int(GetUniqueId()), GetImageIndex(), GetPageIndex());
    // Just the two state bits 0x400 and 0x800 are stored, the same mask LoadProps writes back.
    item->GetProp(XPID_STATE).SetUInt(TestState(0xC00));
    item->GetProp(XPID_FILEPATH).SetStr(path_);
    item->GetProp(XPID_IMAGEROTATION).SetInt(rotation_);
    item->GetProp(XPID_IMAGESIZING).SetInt(sizing_);
    item->GetProp(XPID_DESCRIPTION).SetStr(description_);
    item->GetProp(XPID_LINESCOUNT).SetInt(linesCount_);
    item->GetProp(XPID_LINESCOUNTFIXED).SetInt(linesFixed_ ? 1 : 0);
    item->GetProp(XPID_PLACERECT).SetRect(place_);
    item->GetProp(XPID_IMAGERECT).SetRect(image_);
    item->GetProp(XPID_TEXTRECT).SetRect(text_);
    item->GetProp(XPID_TEXTCOLOR).SetDWord(textColor_);
    item->GetProp(XPID_TEXTHALIGN).SetInt(textAlign_);
    item->GetProp(XPID_FONT1).SetFont(font_);
    guard.unlock();
    item->LoadFromProps();
}

BOOL CImageItem::HasUnusableFileName(const CExchangeItem& item) {
    // Album files hold UTF-8 text.
    return !item.IsTextPlace() && !kovanta::IsValidUtf8(item.GetPath());
}

BOOL CImageItem::LoadProps(CExchangeItem* item) {
    // Nothing to load counts as success; FALSE is kept for a file name that is not valid UTF-8.
    if (!item) return TRUE;
    const BOOL usableName = !HasUnusableFileName(*item);
    SetState(ST_REFRESH, 1);
    std::lock_guard<std::mutex> guard(lock_);
    // Clears the caption first, so SetFilePathLocked can fill in the new file's name.
    ResetTextLocked();
    if (!item->IsTextPlace() && usableName) SetFilePathLocked(item->GetPath());
    // A file from the file system brings only its path.
    if (item->GetProps().GetCount() == 0 || item->GetFormat() == CF_HDROP) return usableName;
    try {
        if (item->HasTextBit()) {
            description_ = item->GetProp(XPID_DESCRIPTION).GetStr();
            font_ = item->GetProp(XPID_FONT1).GetFont();
            textAlign_ = item->GetProp(XPID_TEXTHALIGN).GetInt();
            linesCount_ = item->GetProp(XPID_LINESCOUNT).GetInt();
            linesFixed_ = item->GetProp(XPID_LINESCOUNTFIXED).GetInt() != 0;
            textColor_ = item->GetProp(XPID_TEXTCOLOR).GetDWord();
        }
        if (description_.empty() && usableName) description_ = item->GetName();
        rotation_ = item->GetProp(XPID_IMAGEROTATION).GetInt();
        sizing_ = item->GetProp(XPID_IMAGESIZING).GetInt();
        // A pasted cell keeps the place, rectangles and kind of the cell it lands in.
        const WORD imageFormat = CExchangeData::ImageFormat();
        if (imageFormat != 0 && item->GetFormat() == imageFormat) return usableName;
        // A missing or unset state property leaves the cell's present flags untouched.
        if (const CXProp* state = item->GetProps().Find(XPID_STATE); state && state->IsSet()) {
            SetFlags(0xC00, state->GetUInt());
        }
        // Assigned directly, as SetRect would take lock_ a second time and also move the frame.
        // They come last, so an error in an earlier property leaves the old rectangles.
        place_ = item->GetProp(XPID_PLACERECT).GetRect();
        text_ = item->GetProp(XPID_TEXTRECT).GetRect();
        image_ = item->GetProp(XPID_IMAGERECT).GetRect();
    } catch (const CXProp::CXPropErr&) {
        // The values read so far stay.
    }
    return usableName;
}

void CImageItem::ToExchange(CExchangeData* data) {
    if (!data) return;
    SaveProps(&data->AddItem(XPID_IMAGE));
}

// ---- Hit tests --------------------------------------------------------------------------------

DWORD CImageItem::HitTest(int x, int y) {
    // The point is in layout units, since it is compared with the stored rectangles directly. They
    // are copied together, so one test does not mix an old and a new layout.
    RECT place, image, text;
    {
        std::lock_guard<std::mutex> guard(lock_);
        place = place_;
        image = image_;
        text = text_;
    }
    const POINT p{x, y};
    SetFlags(HT_MASK, 0);
    if (PtInRect(&image, p)) SetState(HT_IMAGE, 1);
    if (PtInRect(&text, p)) SetState(HT_TEXT, 1);
    SetState(HT_ITEM, 1);
    // The tail is the right half, middle excluded: in a place from 0 to 100, x = 50 is not in it
    // and 51 is. Doubles keep the sum from overflowing.
    if (double(x) > (double(place.left) + double(place.right)) / 2.0) SetState(HT_TAIL, 1);
    return HIT_ITEM;
}

DWORD CImageItem::HitTestPlace(int x, int y) {
    const RECT device = CItem::GetRect();
    const POINT p{x, y};
    // A miss leaves the hit flags and the anchor as they were.
    if (!PtInRect(&device, p)) return 0;
    RECT place, image, text;
    {
        std::lock_guard<std::mutex> guard(lock_);
        place = place_;
        image = image_;
        text = text_;
    }
    // Layout units per device pixel, in floating point: a cell drawn with more pixels than
    // layout units has a scale below 1. The point lies inside the device rectangle, so its
    // width and height are at least 1.
    const double kx = (double(place.right) - place.left) / (double(device.right) - device.left);
    const double ky = (double(place.bottom) - place.top) / (double(device.bottom) - device.top);
    // A place from 0 to 200 shown at device 100 to 500 gives kx 0.5, and x = 300 becomes 0 + 200 *
    // 0.5 = 100.
    const POINT layout{TruncToInt(place.left + (double(x) - device.left) * kx),
                       TruncToInt(place.top + (double(y) - device.top) * ky)};
    SetAnchorPoint(p);
    SetFlags(HT_MASK, 0);
    SetState(HT_ITEM, 1);
    DWORD hit = HIT_ITEM;
    if (PtInRect(&image, layout)) {
        SetState(HT_IMAGE, 1);
        hit = HIT_IMAGE;
    }
    // Tested after the image, so the text wins the answer where the two overlap, although both
    // flags are set.
    if (PtInRect(&text, layout)) {
        SetState(HT_TEXT, 1);
        hit = HIT_TEXT;
    }
    return hit;
}
