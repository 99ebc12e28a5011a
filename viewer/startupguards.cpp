/*
 * Decides whether the program may go on starting, by putting a fixed series of questions to
 * replaceable callbacks and answering with the first refusal. SystemProbes ties the callbacks to
 * the real system; RunStartupGuards calls them as it goes, so the probes behind a failed check are
 * not asked.
 */
#include "viewer/startupguards.h"

#include <QGuiApplication>
#include <QScreen>

#include "data/ids/kovanta.h"
#include "platform/core/systeminfo.h"
#include "uikit/base/appservices.h"
#include "uikit/base/guards.h"
#include "uikit/base/programsettings.h"

namespace kovanta::viewer {

StartupProbes SystemProbes() {
    StartupProbes probes;
    probes.availableMemory = [] { return AvailableMemoryBytes(); };
    probes.freeResourcesPercent = [] { return int(GetFreeResourcesPercent(GFSR_GDIRESOURCES)); };
    probes.bitsPerPixel = [] {
        // With no primary screen the depth counts as 32, which passes the display check.
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->depth() : 32;
    };
    probes.osVersion = [] { return CProgramSettings().GetOSVersion(); };
    probes.showStop = [](const std::string& text, const std::string& caption) {
        ShowStopMessage(text.c_str(), caption.c_str());
    };
    return probes;
}

StartupRefusal RunStartupGuards(const StartupProbes& probes, bool firstInstance) {
    // Memory that cannot be told passes.
    std::optional<std::uint64_t> memory = probes.availableMemory();
    if (memory && *memory < RequiredMemoryBytes(0)) {
        probes.showStop(LoadStr(IDS_NOT_ENOUGH_MEMORY_TO_RUN).GetString(),
                        LoadStr(IDS_MEMORY_ERROR_CAPTION).GetString());
        return StartupRefusal::kMemory;
    }
    // Comes after the memory check, so a second instance that is short of memory still gets the
    // memory message.
    if (!firstInstance) return StartupRefusal::kSecondInstance;
    std::string errorCaption = LoadStr(IDS_ERROR).GetString();
    if (!EnoughResources(WORD(probes.freeResourcesPercent()), ResourceUse::kStartup)) {
        probes.showStop(LoadStr(IDS_LACK_GDI_RES).GetString(), errorCaption);
        return StartupRefusal::kResources;
    }
    DWORD version = probes.osVersion();
    // Of the versions, just the exact 4.0 is refused: 4 << 16 is 0x00040000, while 4.1 reads
    // 0x00040001 and passes.
    if (probes.bitsPerPixel() < 16 || version == ((4u << 16) | 0u)) {
        probes.showStop(LoadStr(IDS_DISPLAY_NOT_SUPPORTED).GetString(), errorCaption);
        return StartupRefusal::kDisplay;
    }
    return StartupRefusal::kNone;
}

}  // namespace kovanta::viewer

