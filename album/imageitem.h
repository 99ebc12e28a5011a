// CImageItem: one place of an album page (an image place, a text place or both) and, with the
// same code, one entry of the browser's thumbnail list. It holds the image path and the names
// derived from it, the file's attributes and image information, a reduced-size bitmap, the
// rectangles of the place in layout units, the rotation and sizing of the image and the text
// with its font, colour and alignment; it writes itself into property records and reads itself
// back, and hit-tests points against its parts.
//
// Threads: the browser loads thumbnails on its job thread while the user-interface thread
// paints, and both may load the same cell. Every field below is guarded by the cell's lock; a
// load decodes into a bitmap of its own without holding the lock and publishes it under the
// lock only when the cell still names the same file.
#pragma once

#include "album/item.h"
#include "imaging/bitmap.h"
#include "imaging/imagefile.h"
#include "platform/core/files.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CExchangeItem;
class CExchangeData;

class CImageItem : public CItem {
public:
    // Rectangle kinds of GetRect and SetRect; any other kind is the item's device rectangle.
    enum : UINT { RK_IMAGE = 1024, RK_TEXT = 2048, RK_PLACE = 0x20000 };
    // Sizing modes: the whole image inside the image rectangle, or the rectangle filled.
    enum : int { SIZING_IMAGE_FULL = 4, SIZING_PAPER_FULL = 8 };
    // Load states.
    enum : int { LS_LOADED = 0, LS_NOT_LOADED = -1, LS_NO_FILE = -2, LS_FAILED = -3 };
    // Kinds of GetFileText besides 0 to 9.
    enum : int { FT_PIXEL_SIZE = 1009 };
    // What the hit tests return.
    enum : DWORD { HIT_ITEM = 1001, HIT_IMAGE = 1002, HIT_TEXT = 1004 };

    CImageItem();
    CImageItem(const RECT& place, const RECT& image, const RECT& text);
    ~CImageItem() override;
    CImageItem(const CImageItem&) = delete;
    CImageItem& operator=(const CImageItem&) = delete;

    void Init(const RECT& place, const RECT& image, const RECT& text);
    // The next value of the unique-id counter shared by cells and pages.
    static UINT NextUid();

    // The display name: the file name of the path.
    std::string GetName() const override;
    std::string Dump() const;

    RECT GetRect(UINT kind) const;
    using CItem::GetRect;
    // Replaces one rectangle by kind and sets the device rectangle to the same value; kind 0
    // sets only the device rectangle.
    void SetRect(const RECT& rect, UINT kind);
    // The device rectangle := the place rectangle scaled from the origin (x, y).
    void SetScaledRects(int x, int y, double sx, double sy);
    static RECT ScaleRect(POINT origin, const RECT& rect, double sx, double sy);
    BOOL IsImagePlace() const { return (TestState(0xC00)) == ST_HASIMG; }
    BOOL IsTextPlace() const { return (TestState(0xC00)) == ST_HASTXT; }

    // File and names.
    void SetFilePath(const std::string& path);
    std::string GetFilePath() const;
    BOOL HasImage() const;
    std::string GetFileText(int kind) const;
    std::string GetFileName() const { return GetFileText(0); }
    std::string GetFileTitle() const { return GetFileText(1); }
    std::string GetFileExt() const { return GetFileText(2); }
    std::string GetFolder() const { return GetFileText(3); }
    // The description, or the file name when it is empty.
    std::string GetDescription() const;
    std::string GetText() const;
    void SetText(const std::string& text);
    double GetFileSize() const;
    // TRUE for an empty path, else whether the file system reports a status for it.
    BOOL FileExists() const;
    // Whether attributes, creation time, last-write time or size differ from the stored ones;
    // a file that can no longer be read differs from one that could.
    BOOL HasFileChanged() const;
    BOOL CheckFile();
    void ResetFileInfo();
    // The image information, read once per path; a failed read is kept as the cell's result.
    kovanta::imaging::FileInfo GetFileInfo();
    void CopyFileInfo(kovanta::imaging::FileInfo& dest) const;

    // Text and image attributes.
    void GetLogFont(LOGFONT& dest) const;
    void SetLogFont(const LOGFONT& src);
    COLORREF GetTextColor() const;
    void SetTextColor(COLORREF color);
    int GetTextHAlign() const;
    void SetTextHAlign(int align);
    int GetImageRotation() const;
    void SetImageRotation(int degrees);
    int GetImageSizing() const;
    void SetImageSizing(int mode);
    int GetLinesCount() const;
    BOOL GetLinesFixed() const;
    void ResetText();
    // The part of `box` an image of width x height takes under the cell's sizing mode.
    RECT FitImageRect(int width, int height, const RECT& box) const;
    static RECT FitImageRect(int width, int height, const RECT& box, int sizing);

    // Loading.
    int GetLoadState() const;
    int GetResult() const;
    // Loads the reduced-size bitmap into width x height (the sides swapped for a cell turned by
    // a quarter) unless it is loaded or failed; throws CLeadException when the load or the
    // rotation fails, and the failure is kept until the bitmap or the path is reset.
    int LoadThumbnail(int width, int height, const std::atomic<bool>* stop);
    // Reloads when the request is larger than the bitmap in both directions.
    int EnsureThumbnail(int width, int height, const std::atomic<bool>* stop = nullptr);
    // The part of `box` the image takes, turned as the cell turns it and sized by its sizing
    // mode; reads the image information when it was not read yet.
    RECT GetFittedImageRect(const RECT& box);
    // EnsureThumbnail for the image fitted into `box`.
    void EnsureThumbnailFor(const RECT& box, const std::atomic<bool>* stop);
    // Whether EnsureThumbnailFor(box) has work to do (reading the information or loading),
    // answered without touching the file.
    BOOL NeedsThumbnailFor(const RECT& box) const;
    void FreeBitmap();
    // The loaded bitmap, shared with the drawing; nullptr when not loaded.
    std::shared_ptr<const kovanta::imaging::Bitmap> GetBitmap() const;
    BOOL HasExif() const;
    void ReadExifFlag();

    // Persistence.
    void SaveProps(CExchangeItem* item);
    // Takes the item's values. A file name that is not valid UTF-8 cannot be stored in an album:
    // such a name is left out (the cell keeps its path) while every other value is taken, and
    // the answer is FALSE; the caller tells the user.
    BOOL LoadProps(CExchangeItem* item);
    // Whether the item names an image file by a name that is not valid UTF-8.
    static BOOL HasUnusableFileName(const CExchangeItem& item);
    void ToExchange(CExchangeData* data);

    // Hit tests: in layout units, and in device pixels within the device rectangle.
    DWORD HitTest(int x, int y) override;
    DWORD HitTestPlace(int x, int y);

    // Drawing (imageitemdraw.cpp). The frame colour and the mask the text colour is XORed with,
    // for the SEL, FOC and INACT bits of a cell's flags.
    struct StateColors {
        COLORREF frame;
        COLORREF textMask;
    };
    static StateColors GetStateColors(UINT flags);
    // Draws the cell on an album page whose paper starts at (x, y) with sx x sy device pixels
    // per layout unit; `flags` are the cell's own flags. The cell's device rectangle becomes
    // its place scaled so. Throws CLeadException when its image cannot be loaded or painted;
    // the failure is kept, so the cell shows its error text from then on.
    void DrawOnScreen(CDC* dc, int x, int y, double sx, double sy, UINT flags);
    // The same with the image part in its error state and no imaging call at all: what the page
    // draws for a cell whose DrawOnScreen threw.
    void DrawFailedOnScreen(CDC* dc, int x, int y, double sx, double sy, UINT flags);
    // Prints the cell on a printer page whose paper starts at (x, y) with sx x sy device pixels
    // per layout unit: its image decoded at the size it is printed (where the format allows),
    // freed again at once, and its text box, whatever the place kind. Throws CLeadException when
    // the image cannot be loaded; the cell is then left off the page, and the cell's screen
    // state is not touched.
    void Print(CDC* dc, int x, int y, double sx, double sy);
    // What the page prints for a cell whose Print threw: the error text in the image part, and
    // the text box.
    void PrintFailed(CDC* dc, int x, int y, double sx, double sy);
    // Draws the cell as an entry of the thumbnail list in `rect`.
    void PaintThumbnailList(CDC* dc, const RECT& rect);
    // The text box's font at the scale of the last drawing: the cell's font, its height scaled,
    // at least 4 pixels.
    LOGFONT TextBoxFont() const;

private:
    void DrawCell(CDC* dc, int x, int y, double sx, double sy, UINT flags, bool imageFailed);
    void DrawThumbnailCell(CDC* dc, RECT rect, bool imageFailed);
    void PaintThumbnail(CDC* dc, const RECT& rect);
    void PaintBitmapClipped(CDC* dc, const RECT& fit, const RECT& clip);
    void PrintCell(CDC* dc, int x, int y, double sx, double sy, bool imageFailed);
    void DrawFullImage(CDC* dc, const RECT& rect);
    void DrawCellText(CDC* dc, RECT rect, COLORREF textColor);
    static void DrawStateText(CDC* dc, const RECT& rect, UINT id);
    static void DrawTextBox(CDC* dc, RECT rect, const std::string& text, int align, BOOL wrap);

    void SetFilePathLocked(const std::string& path);
    void ResetTextLocked();
    void FreeBitmapLocked();
    void ReadFileDataLocked();
    void ReadFileInfoLocked();
    bool HasImageLocked() const;
    int GetLoadStateLocked() const;
    std::string FileTextLocked(int kind) const;
    RECT FitLocked(const RECT& box) const;
    // The loaded bitmap has every pixel of the image: no larger box needs another load.
    bool HoldsWholeImageLocked() const;
    static bool ReadExif(const std::string& path);

    mutable std::mutex lock_;
    RECT place_ = {};
    RECT image_ = {};
    RECT text_ = {};
    std::string description_;
    LOGFONT font_ = {};
    COLORREF textColor_ = 0;
    int textAlign_ = 1;
    bool linesFixed_ = true;
    int linesCount_ = 1;
    int sizing_ = SIZING_IMAGE_FULL;
    int rotation_ = 0;
    std::string displayName_;
    bool exif_ = false;
    std::string path_;
    kovanta::FileInfo fileData_;
    std::shared_ptr<const kovanta::imaging::Bitmap> bitmap_;
    kovanta::imaging::FileInfo info_;
    bool infoRead_ = false;
    bool loaded_ = false;
    int result_ = 1;
    // Device pixels per layout unit across, of the last drawing: the text box's font follows.
    double scaleX_ = 1.0;
    // Counts every change of path or bitmap, so that a load finished after one is not published.
    std::uint64_t generation_ = 0;
};
