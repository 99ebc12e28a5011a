// Printing against a real print system: a CUPS server of the test's own (its own folders and
// socket, started and stopped by the fixture) with a queue made by lpadmin, read through the
// default printer service. Skipped where CUPS is not installed.

#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/gdi/dc.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/printers.h"
#include "platform/ui/printjob.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"

using namespace kovanta;

namespace {

// A queue that lists its papers by name as photo printer drivers do: 11x14 first, A4 its
// default.
constexpr const char* kPhotoPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PHOTO.PPD"
*Manufacturer: "Test"
*Product: "(Photo)"
*ModelName: "Test Photo"
*ShortNickName: "Test Photo"
*NickName: "Test Photo"
*PSVersion: "(3010.000) 0"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize 11x14/11x14: "<</PageSize[792 1008]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion 11x14/11x14: "<</PageSize[792 1008]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea 11x14/11x14: "18 36 774 972"
*ImageableArea A4/A4: "18 36 577 806"
*ImageableArea Letter/Letter: "18 36 594 756"
*DefaultPaperDimension: A4
*PaperDimension 11x14/11x14: "792 1008"
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
)ppd";

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

bool Connects(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// A CUPS server in the test's own folders, listening on a socket there only, that the
// process's CUPS client talks to.
class CupsServer {
public:
    ~CupsServer() { Stop(); }

    // Empty when it runs and answers; else why not.
    std::string Start() {
        const QString cupsd = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        lpadmin_ = QStandardPaths::findExecutable(
            QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (cupsd.isEmpty() || lpadmin_.isEmpty()) return "cupsd or lpadmin is not installed";
        // The runtime folder is short enough for a socket's path.
        root_ = test::Folders().runtimeDir + "/cups";
        socket_ = root_ + "/cups.sock";
        for (const char* folder : {"", "/spool", "/cache", "/state", "/log", "/tmp"})
            std::filesystem::create_directories(root_ + folder);
        WriteFile(root_ + "/cupsd.conf",
                  "Listen " + socket_ +
                      "\nLogLevel warn\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                      "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                      "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n"
                      "</Policy>\n");
        WriteFile(root_ + "/cups-files.conf",
                  "FileDevice Yes\nServerRoot " + root_ + "\nStateDir " + root_ +
                      "/state\nCacheDir " + root_ + "/cache\nRequestRoot " + root_ +
                      "/spool\nTempDir " + root_ + "/tmp\nErrorLog " + root_ +
                      "/log/error_log\nAccessLog " + root_ + "/log/access_log\nPageLog " + root_ +
                      "/log/page_log\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\n");
        WriteFile(root_ + "/photo.ppd", kPhotoPpd);
        // The client asks this server: the environment for Qt's printer support, and the
        // server name the CUPS library keeps once it has read one.
        setenv("CUPS_SERVER", socket_.c_str(), 1);
        if (void* cups = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL)) {
            using SetServer = void (*)(const char*);
            if (auto set = reinterpret_cast<SetServer>(dlsym(cups, "cupsSetServer")))
                set(socket_.c_str());
        }
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), Q(root_ + "/cupsd.conf"),
                               QStringLiteral("-s"), Q(root_ + "/cups-files.conf")});
        if (!process_.waitForStarted(10000)) return "cupsd does not start";
        // Under load the server may take a while to listen.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Connects(socket_)) {
            if (process_.state() != QProcess::Running) return "cupsd ended at its start";
            if (std::chrono::steady_clock::now() > deadline) return "cupsd does not listen";
            process_.waitForFinished(20);
        }
        return {};
    }

    void Stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    // Runs lpadmin against the server; true when it succeeds.
    bool Admin(const QStringList& arguments) {
        QProcess lpadmin;
        lpadmin.setProcessChannelMode(QProcess::MergedChannels);
        lpadmin.start(lpadmin_, arguments);
        const bool ok = lpadmin.waitForFinished(30000) &&
                        lpadmin.exitStatus() == QProcess::NormalExit && lpadmin.exitCode() == 0;
        if (!ok) ADD_FAILURE() << "lpadmin: " << lpadmin.readAll().toStdString();
        return ok;
    }

    // A queue on the null device with the photo driver, made the default.
    bool AddPhotoQueue() {
        return Admin({QStringLiteral("-p"), QStringLiteral("Photo"), QStringLiteral("-E"),
                      QStringLiteral("-v"), QStringLiteral("file:///dev/null"),
                      QStringLiteral("-P"), Q(root_ + "/photo.ppd")}) &&
               Admin({QStringLiteral("-d"), QStringLiteral("Photo")});
    }

private:
    static QString Q(const std::string& text) { return QString::fromStdString(text); }

    QProcess process_;
    QString lpadmin_;
    std::string root_;
    std::string socket_;
};

class CupsPrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = server_.Start();
        if (!why.empty()) GTEST_SKIP() << "no CUPS server for the test: " << why;
        ASSERT_TRUE(server_.AddPhotoQueue());
        previousBox_ = ui::SetMessageBoxHandler(
            [this](HWND, const std::string& text, const std::string&, UINT) {
                messages_.push_back(text);
                return IDOK;
            });
    }
    void TearDown() override { ui::SetMessageBoxHandler(previousBox_); }

    CupsServer server_;
    std::vector<std::string> messages_;
    ui::MessageBoxHandler previousBox_;
};

// The first print on a queue takes the queue's own default paper, not the first it lists.
TEST_F(CupsPrintingTest, TheQueuesDefaultPaperIsTheOneAFirstPrintTakes) {
    const std::optional<PrinterInfo> photo = FindPrinter("Photo");
    ASSERT_TRUE(photo.has_value());
    EXPECT_TRUE(photo->isDefault);
    ASSERT_EQ(photo->papers.size(), 3u);
    EXPECT_EQ(photo->papers[0].width, 2794);  // 11 x 14 in
    EXPECT_EQ(photo->papers[photo->defaultPaper].code, 9);
    const PrintSettings settings = DefaultPrintSettings();
    EXPECT_EQ(settings.printerName, "Photo");
    EXPECT_EQ(settings.paperCode, 9);
    EXPECT_EQ(settings.paperWidth, 2100);
    EXPECT_EQ(settings.paperHeight, 2970);
    // The print dialog with nothing asked shows the same paper.
    CPrintDialog dialog(FALSE, PD_ALLPAGES);
    QString paper;
    test::WhenModal([&](QDialog* d) {
        paper = d->findChild<QLabel*>(QStringLiteral("paperLine"))->text();
        d->reject();
    });
    dialog.DoModal();
    EXPECT_TRUE(paper.startsWith(QStringLiteral("A4"))) << paper.toStdString();
}

// A queue removed while the server runs, and the server stopped: two causes, told apart, and
// the print dialog says the server does not answer rather than that nothing is set up.
TEST_F(CupsPrintingTest, ARemovedQueueAndAStoppedServerAreToldApart) {
    EXPECT_TRUE(Printers().Answers());
    EXPECT_EQ(PrinterTroubleText("Photo"), "");
    EXPECT_EQ(NoPrinterText(ListPrinters()), "");

    ASSERT_TRUE(server_.Admin({QStringLiteral("-x"), QStringLiteral("Photo")}));
    EXPECT_NE(PrinterTroubleText("Photo").find("is no longer available"), std::string::npos);
    EXPECT_NE(NoPrinterText(ListPrinters()).find("No printer is set up"), std::string::npos);

    ASSERT_TRUE(server_.AddPhotoQueue());
    CDC dc;
    ASSERT_TRUE(dc.Attach(CreatePrinterDC(DefaultPrintSettings())));
    server_.Stop();
    EXPECT_FALSE(Printers().Answers());
    const std::vector<PrinterInfo> printers = ListPrinters();
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_TRUE(printers[0].isPdf);
    EXPECT_NE(NoPrinterText(printers).find("The print system does not answer"), std::string::npos);
    EXPECT_EQ(dc.StartDoc("album"), SP_ERROR);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("The print system does not answer"), std::string::npos)
        << messages_[0];
    EXPECT_NE(messages_[0].find("\"Photo\""), std::string::npos) << messages_[0];
}

}  // namespace
