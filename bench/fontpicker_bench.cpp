// Filling the face picker (listing the scalable faces, a font per face, the sorted list of the
// combo box) against listing the font families alone, with many fonts installed: beside the
// system's fonts the run installs copies of one of them under other family names. Run:
// build/<dir>/bench/fontpicker_bench [--faces=N]; it ends with the ratio picker / families.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ratioreporter.h"
#include "platform/core/bytes.h"
#include "platform/ui/wnd.h"
#include "uikit/fontcombobox.h"

namespace {

int g_faces = 300;

// Replaces every spelling of `from` (one byte per character, or two big-endian bytes) inside
// the font's naming table with `to`, which has the same length: a copy of the font under
// another family name. False when the font has no naming table.
bool RenameFamily(QByteArray& font, const std::string& from, const std::string& to) {
    kovanta::ByteReader reader(font.constData(), std::size_t(font.size()), kovanta::ByteOrder::Big);
    std::uint16_t tables = 0;
    if (!reader.Skip(4) || !reader.ReadU16(tables) || !reader.Skip(6)) return false;
    for (unsigned i = 0; i < tables; ++i) {
        std::uint32_t tag = 0, offset = 0, length = 0;
        if (!reader.ReadU32(tag) || !reader.Skip(4) || !reader.ReadU32(offset) ||
            !reader.ReadU32(length))
            return false;
        if (tag != 0x6E616D65u) continue;  // 'name'
        if (offset > std::uint32_t(font.size()) || length > std::uint32_t(font.size()) - offset)
            return false;
        auto replace = [&](const QByteArray& a, const QByteArray& b) {
            QByteArray table = font.mid(int(offset), int(length));
            table.replace(a, b);
            font.replace(int(offset), int(length), table);
        };
        QByteArray wideFrom, wideTo;
        for (std::size_t k = 0; k < from.size(); ++k) {
            wideFrom.append('\0').append(from[k]);
            wideTo.append('\0').append(to[k]);
        }
        replace(QByteArray::fromStdString(from), QByteArray::fromStdString(to));
        replace(wideFrom, wideTo);
        return true;
    }
    return false;
}

bool InstallManyFaces() {
    QFile file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray original = file.readAll();
    const std::string family = "DejaVu Sans";
    for (int i = 0; i < g_faces; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Bench F%04d", i);  // as long as the family's name
        QByteArray copy = original;
        if (!RenameFamily(copy, family, name) ||
            QFontDatabase::addApplicationFontFromData(copy) < 0)
            return false;
    }
    return true;
}

void BM_FillFacePicker(benchmark::State& state) {
    CWnd parent;
    parent.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr);
    int faces = 0;
    for (auto _ : state) {
        CFontComboBox picker;
        picker.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 19), &parent, 1);
        faces = picker.GetCount();
        picker.DestroyWindow();
    }
    state.counters["faces"] = faces;
    parent.DestroyWindow();
}

void BM_ListFamilies(benchmark::State& state) {
    int families = 0;
    for (auto _ : state) {
        const QStringList list = QFontDatabase::families();
        families = int(list.size());
        benchmark::DoNotOptimize(list);
    }
    state.counters["families"] = families;
}

// The system's enumeration of the faces alone, without the picker's fonts and list.
void BM_EnumerateFaces(benchmark::State& state) {
    std::vector<kovanta::FaceEntry> faces;
    for (auto _ : state) kovanta::ListScalableFaces(faces);
    state.counters["faces"] = double(faces.size());
}

BENCHMARK(BM_FillFacePicker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnumerateFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFamilies)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--faces=", 8) == 0) g_faces = std::atoi(argv[i] + 8);
    QApplication app(argc, argv);
    if (!InstallManyFaces()) {
        std::fprintf(stderr, "fontpicker_bench: cannot install the extra faces\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const std::map<std::string, double>& times) {
        const auto a = times.find("BM_FillFacePicker"), b = times.find("BM_ListFamilies");
        return a != times.end() && b != times.end() && b->second > 0 ? a->second / b->second
                                                                     : -1.0;
    };
    std::printf("\nFace picker / families alone          real   processor\n");
    std::printf("  %-30s %6.2f %9.2f\n", "FillFaces", ratio(reporter.perIteration),
                ratio(reporter.cpuPerIteration));
    benchmark::Shutdown();
    return 0;
}
