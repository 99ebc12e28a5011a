// kovanta_skin: draws the skin from its description.
//
//   kovanta_skin atlas DESCRIPTION -o FOLDER     the atlas bitmap, the two programs' indexes
//                                                (skin.dat, skin-pictavo.dat) and every other
//                                                file the description names, into FOLDER: a
//                                                ".bmp" holds its elements side by side, a ".ico"
//                                                one icon image per element, a ".cur" one cursor
//                                                image per element, a ".png" its
//                                                elements side by side with transparency
//   kovanta_skin preview DESCRIPTION -o FILE.png every element enlarged, with its name
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "tools/skin/skinpainter.h"
#include "uikit/base/skinmngr.h"

namespace {

using kovanta::skin::ElementSpec;
using kovanta::skin::SkinDescription;

struct Placed {
    const ElementSpec* spec;
    QImage image;
    QPoint at;
};

constexpr int kAtlasWidth = 512;
constexpr int kGap = 1;

// Shelf packing: tallest first, left to right in rows of the atlas width.
int Pack(std::vector<Placed>& placed) {
    std::vector<Placed*> order;
    for (Placed& p : placed) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) {
        return a->image.height() > b->image.height();
    });
    int x = 0, y = 0, rowHeight = 0;
    for (Placed* p : order) {
        if (p->image.width() > kAtlasWidth)
            throw std::runtime_error(p->spec->name + " is wider than the atlas");
        if (x + p->image.width() > kAtlasWidth) {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        p->at = QPoint(x, y);
        x += p->image.width() + kGap;
        rowHeight = std::max(rowHeight, p->image.height());
    }
    return y + rowHeight;
}

// A 24-bit bitmap file with its rows bottom-up.
std::string BitmapFile(const QImage& image) {
    const int w = image.width(), h = image.height();
    const std::uint32_t stride = std::uint32_t((w * 24 + 31) / 32 * 4);
    const std::uint32_t pixels = stride * std::uint32_t(h);
    kovanta::ByteWriter out;
    out.WriteU8('B');
    out.WriteU8('M');
    out.WriteU32(14 + 40 + pixels);
    out.WriteU32(0);
    out.WriteU32(14 + 40);
    out.WriteU32(40);
    out.WriteI32(w);
    out.WriteI32(h);
    out.WriteU16(1);
    out.WriteU16(24);
    out.WriteU32(0);
    out.WriteU32(pixels);
    out.WriteI32(3780);  // 96 dpi
    out.WriteI32(3780);
    out.WriteU32(0);
    out.WriteU32(0);
    std::string row(stride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            row[std::size_t(3 * x)] = char(qBlue(in[x]));
            row[std::size_t(3 * x + 1)] = char(qGreen(in[x]));
            row[std::size_t(3 * x + 2)] = char(qRed(in[x]));
        }
        out.WriteBytes(row.data(), row.size());
    }
    return out.Take();
}

bool EndsWith(const std::string& text, const char* end) {
    const std::size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// Files whose pictures keep their transparency.
bool KeepsAlpha(const std::string& file) {
    return EndsWith(file, ".ico") || EndsWith(file, ".cur") || EndsWith(file, ".png");
}

std::string PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("cannot encode a PNG image");
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The hot spot of a cursor's element, "hotspot=X,Y": the pixel that points, inside the element.
std::pair<int, int> HotSpot(const ElementSpec& e) {
    const std::string text = e.Option("hotspot");
    const std::size_t comma = text.find(',');
    std::int32_t x = -1, y = -1;
    if (comma == std::string::npos || !kovanta::ParseInt32(text.substr(0, comma), x) ||
        !kovanta::ParseInt32(text.substr(comma + 1), y) || x < 0 || y < 0 ||
        x >= e.size.width() || y >= e.size.height())
        throw std::runtime_error("line " + std::to_string(e.line) + ": " + e.name +
                                 ": a cursor needs hotspot=X,Y inside it");
    return {x, y};
}

// An icon or cursor file: the directory, then each image as PNG (square, 1 to 256 pixels). A
// cursor's entries give the hot spot where an icon's give planes and depth.
std::string IconFile(const std::vector<Placed>& images, bool cursor) {
    if (images.size() > 0xFFFF) throw std::runtime_error("too many icon images");
    std::vector<std::string> encoded;
    for (const Placed& e : images) {
        const QSize s = e.image.size();
        if (s.width() != s.height() || s.width() > 256)
            throw std::runtime_error("line " + std::to_string(e.spec->line) + ": " + e.spec->name +
                                     ": an icon image is square and at most 256 pixels");
        encoded.push_back(PngBytes(e.image));
    }
    kovanta::ByteWriter out;
    out.WriteU16(0);
    out.WriteU16(cursor ? 2 : 1);
    out.WriteU16(std::uint16_t(images.size()));
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int side = images[i].image.width();
        out.WriteU8(std::uint8_t(side == 256 ? 0 : side));
        out.WriteU8(std::uint8_t(side == 256 ? 0 : side));
        out.WriteU8(0);  // no colour table
        out.WriteU8(0);
        if (cursor) {
            const auto [x, y] = HotSpot(*images[i].spec);
            out.WriteU16(std::uint16_t(x));
            out.WriteU16(std::uint16_t(y));
        } else {
            out.WriteU16(1);   // planes
            out.WriteU16(32);  // bits per pixel
        }
        out.WriteU32(std::uint32_t(encoded[i].size()));
        out.WriteU32(offset);
        offset += std::uint32_t(encoded[i].size());
    }
    for (const std::string& image : encoded) out.WriteBytes(image.data(), image.size());
    return out.Take();
}

std::vector<Placed> DrawAll(const SkinDescription& skin) {
    std::vector<Placed> placed;
    for (const ElementSpec& e : skin.elements)
        placed.push_back(
            Placed{&e, kovanta::skin::PaintElement(skin, e, KeepsAlpha(e.bitmap)), QPoint()});
    return placed;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // A temporary file beside the target, then a rename, so that a build never sees half a file.
    const std::string temporary = path + ".tmp";
    if (!kovanta::WriteWholeFile(temporary, bytes) ||
        std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
}

void MakeAtlas(const SkinDescription& skin, const std::string& folder) {
    std::vector<Placed> all = DrawAll(skin);
    std::vector<Placed> placed;
    std::map<std::string, std::vector<Placed>> bitmaps;
    for (Placed& e : all) (e.spec->bitmap.empty() ? placed : bitmaps[e.spec->bitmap]).push_back(e);
    const int height = Pack(placed);
    QImage atlas(kAtlasWidth, std::max(height, 1), QImage::Format_RGB32);
    atlas.fill(QColor(255, 0, 255));  // room no element uses
    QPainter p(&atlas);
    // Kovanta's index holds the shared elements; Pictavo's the same, each replaced by Pictavo's
    // own of its name, then Pictavo's own that replace none.
    kovanta::SkinIndex kovantaIndex, pictavoIndex;
    kovantaIndex.atlasName = pictavoIndex.atlasName = skin.atlasName;
    std::vector<SKIN_DATA> pictavoOwn;
    for (const Placed& e : placed) {
        p.drawImage(e.at, e.image);
        SKIN_DATA record{};
        std::strncpy(record.name, e.spec->name.c_str(), sizeof record.name - 1);
        record.x = e.at.x();
        record.y = e.at.y();
        record.cx = e.image.width();
        record.cy = e.image.height();
        (e.spec->pictavoOnly ? pictavoOwn : kovantaIndex.elements).push_back(record);
    }
    p.end();
    pictavoIndex.elements = kovantaIndex.elements;
    for (const SKIN_DATA& own : pictavoOwn) {
        const auto same = std::find_if(
            pictavoIndex.elements.begin(), pictavoIndex.elements.end(),
            [&](const SKIN_DATA& shared) { return std::strcmp(shared.name, own.name) == 0; });
        if (same != pictavoIndex.elements.end())
            *same = own;
        else
            pictavoIndex.elements.push_back(own);
    }
    WriteFile(kovanta::JoinPath(folder, skin.atlasName), BitmapFile(atlas));
    WriteFile(kovanta::JoinPath(folder, kovanta::kSkinIndexName),
              kovanta::WriteSkinIndex(kovantaIndex));
    WriteFile(kovanta::JoinPath(folder, kovanta::kPictavoSkinIndexName),
              kovanta::WriteSkinIndex(pictavoIndex));
    // Other files: icons, or their elements side by side, top-aligned.
    for (const auto& [name, elements] : bitmaps) {
        if (EndsWith(name, ".ico") || EndsWith(name, ".cur")) {
            WriteFile(kovanta::JoinPath(folder, name), IconFile(elements, EndsWith(name, ".cur")));
            continue;
        }
        const bool png = EndsWith(name, ".png");
        int width = 0, tallest = 0;
        for (const Placed& e : elements) {
            width += e.image.width();
            tallest = std::max(tallest, e.image.height());
        }
        QImage image(width, tallest, png ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(png ? QColor(Qt::transparent) : QColor(255, 0, 255));
        QPainter painter(&image);
        int x = 0;
        for (const Placed& e : elements) {
            painter.drawImage(x, 0, e.image);
            x += e.image.width();
        }
        painter.end();
        WriteFile(kovanta::JoinPath(folder, name), png ? PngBytes(image) : BitmapFile(image));
    }
}

// Every element at twice its size on a neutral sheet, with its name and size, in rows.
void MakePreview(const SkinDescription& skin, const std::string& path) {
    const std::vector<Placed> placed = DrawAll(skin);
    constexpr int kScale = 2, kWidth = 1400, kLabel = 14, kPad = 12;
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    const QFontMetrics metrics(font);
    std::vector<QPoint> at;
    int x = kPad, y = kPad, rowHeight = 0;
    for (const Placed& e : placed) {
        const QString label = QString::fromStdString(e.spec->name);
        const int w = std::max(metrics.horizontalAdvance(label), e.image.width() * kScale);
        const int h = kLabel + e.image.height() * kScale;
        if (x + w > kWidth - kPad && x > kPad) {
            x = kPad;
            y += rowHeight + kPad;
            rowHeight = 0;
        }
        at.push_back(QPoint(x, y));
        x += w + 2 * kPad;
        rowHeight = std::max(rowHeight, h);
    }
    QImage sheet(kWidth, y + rowHeight + kPad, QImage::Format_RGB32);
    sheet.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter p(&sheet);
    p.setFont(font);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& e = placed[i];
        p.setPen(QColor(70, 70, 70));
        p.drawText(at[i] + QPoint(0, 10), QString::fromStdString(e.spec->name));
        const QRect target(at[i] + QPoint(0, kLabel), e.image.size() * kScale);
        p.drawImage(target, e.image);
        if (EndsWith(e.spec->bitmap, ".cur")) {
            // A cursor's hot spot: a red ring around the pixel that points.
            const auto [x, y] = HotSpot(*e.spec);
            p.setPen(QColor(230, 0, 0));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(target.left() + (x + 0.5) * kScale,
                                  target.top() + (y + 0.5) * kScale), 3, 3);
        }
    }
    p.end();
    if (!sheet.save(QString::fromStdString(path), "PNG"))
        throw std::runtime_error("cannot write " + path);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: kovanta_skin atlas DESCRIPTION -o FOLDER\n"
                 "       kovanta_skin preview DESCRIPTION -o FILE.png\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::strcmp(argv[3], "-o") != 0) return Usage();
    const std::string mode = argv[1];
    if (mode != "atlas" && mode != "preview") return Usage();
    try {
        std::string text;
        if (!kovanta::ReadWholeFile(argv[2], text))
            throw std::runtime_error(std::string("cannot read ") + argv[2]);
        const SkinDescription skin = kovanta::skin::ParseSkinDescription(text);
        if (mode == "atlas") {
            MakeAtlas(skin, argv[4]);
        } else {
            // Names need fonts, and fonts need an application; no window is shown.
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            MakePreview(skin, argv[4]);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kovanta_skin: %s: %s\n", argv[2], error.what());
        return 1;
    }
    return 0;
}
