#include "sync/syncmgr.h"

#include "platform/core/namedmutex.h"
#include "platform/core/runtimefolder.h"
#include "platform/core/sharedmemory.h"
#include "platform/core/winkernel.h"
#include "sync/syncblock.h"
#include "tests/support/files.h"
#include "tests/support/helperprocess.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using kovanta::ObjectFile;
using kovanta::test::HelperProcess;

// A process using libbrevik.so through tests/sync/brevik_helper.cpp.
class Brevik {
public:
    Brevik() { EXPECT_TRUE(process_.Start("sync_brevik_helper")); }
    std::string Ask(const std::string& command) {
        EXPECT_TRUE(process_.WriteLine(command));
        return process_.ReadLine(10s).value_or("<no answer>");
    }
    void Send(const std::string& command) { EXPECT_TRUE(process_.WriteLine(command)); }
    std::string Answer() { return process_.ReadLine(10s).value_or("<no answer>"); }
    void Publish(std::initializer_list<const char*> names) {
        EXPECT_EQ(Ask("clear"), "cleared");
        for (const char* name : names) EXPECT_EQ(Ask(std::string("add ") + name), "1");
        EXPECT_EQ(Ask("publish"), "1");
    }
    void Kill() {
        process_.Kill(SIGKILL);
        process_.Wait(5s);
    }
    void Quit() {
        process_.CloseInput();
        EXPECT_EQ(process_.Wait(10s), 0);
    }

private:
    HelperProcess process_;
};

std::string Text(const char* s) {
    return s ? s : "(null)";
}

// A manager of this process over the same objects, with a short lock wait.
class Manager {
public:
    CSyncMgr* operator->() { return &manager_; }

private:
    CSyncMgr manager_{50ms};
};

TEST(SyncMgr, LocalListNeighboursCompareNamesExactly) {
    Manager m;
    ASSERT_TRUE(m->Initialise());
    for (const char* name : {"/p/a.jpg", "/p/A.jpg", "/p/b.jpg", "/p/a.jpg", "/p/c.jpg"})
        EXPECT_EQ(m->Add(name), 1);
    EXPECT_EQ(m->Add(nullptr), 0);
    struct Case {
        const char* name;
        const char* prev;
        const char* next;
    } cases[] = {
        {"/p/a.jpg", "(null)", "/p/A.jpg"},    // first: no previous; the duplicate was not added
        {"/p/A.jpg", "/p/a.jpg", "/p/b.jpg"},  // case differs: another image
        {"/p/c.jpg", "/p/b.jpg", "(null)"},    // last: no next
        {"/p/b.jpg ", "(null)", "(null)"},     // a trailing blank is another name
        {"/p/x.jpg", "(null)", "(null)"},     {"", "(null)", "(null)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(m->GetPrev(c.name)), c.prev) << c.name;
        EXPECT_EQ(Text(m->GetNext(c.name)), c.next) << c.name;
    }
    EXPECT_EQ(m->GetPrev(nullptr), nullptr);
    EXPECT_EQ(m->GetFlag("/p/b.jpg"), 0);
    EXPECT_TRUE(m->SetFlag("/p/b.jpg"));
    EXPECT_EQ(m->GetFlag("/p/b.jpg"), 1);
    EXPECT_EQ(m->GetFlag("/p/B.jpg"), 0);
    EXPECT_TRUE(m->ResetFlag("/p/b.jpg"));
    EXPECT_EQ(m->GetFlag("/p/b.jpg"), 0);
    m->Clear();
    EXPECT_EQ(m->GetNext("/p/a.jpg"), nullptr);
}

TEST(SyncMgr, DuplicatesInALoadedBlock) {
    Manager m;
    ASSERT_TRUE(m->Initialise());
    // Another writer put a name twice, first at the start: previous looks past the first one.
    std::string bytes;
    ASSERT_TRUE(kovanta::EncodeSyncBlock({{"a", 0}, {"b", 0}, {"a", 0}, {"c", 1}}, bytes));
    int error = 0;
    auto block = kovanta::SharedMemory::Open(CSyncMgr::kBlockName, kovanta::kSyncBlockSize,
                                             kovanta::ObjectFile::Mode::kOpenExisting, error);
    ASSERT_TRUE(block);
    std::memcpy(block->Data(), bytes.data(), bytes.size());
    ASSERT_TRUE(m->Load());
    EXPECT_EQ(Text(m->GetPrev("a")), "b");
    EXPECT_EQ(Text(m->GetNext("a")), "b");  // after the first "a"
    EXPECT_EQ(Text(m->GetPrev("c")), "a");
    EXPECT_EQ(m->GetFlag("c"), 1);
}

// A process of the same user cuts the block's file short: every call that reads or writes the
// block fails, where touching the mapping beyond the file's end would end the program.
TEST(SyncMgr, ABlockCutShortByAnotherProcessFailsTheCallsAndEndsNothing) {
    Manager m;
    ASSERT_TRUE(m->Initialise());
    m->Add("/a.jpg");
    m->Add("/b.jpg");
    ASSERT_TRUE(m->Publish());
    const std::string file = kovanta::RuntimeFolder() + "/" +
                             ObjectFile::FileNameOf("shm", CSyncMgr::kBlockName);
    for (const off_t length : {off_t(0), off_t(4), off_t(kovanta::kSyncBlockSize - 1)}) {
        SCOPED_TRACE(length);
        ASSERT_EQ(::truncate(file.c_str(), length), 0);
        EXPECT_FALSE(m->Load());
        EXPECT_FALSE(m->Publish());
        EXPECT_FALSE(m->SetFlag("/a.jpg"));
        struct stat st;
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, length) << "nothing was written into the cut file";
    }
    // The list read before stays.
    EXPECT_EQ(Text(m->GetNext("/a.jpg")), "/b.jpg");
    // Whole again (zeroed), the block holds an empty list.
    ASSERT_EQ(::truncate(file.c_str(), off_t(kovanta::kSyncBlockSize)), 0);
    EXPECT_TRUE(m->Load());
    EXPECT_EQ(Text(m->GetNext("/a.jpg")), "(null)");
}

TEST(SyncMgr, NotReadyManagerDoesNothing) {
    Manager m;  // not initialised
    EXPECT_EQ(m->Add("a"), 1);
    EXPECT_FALSE(m->Publish());
    EXPECT_FALSE(m->Load());
    EXPECT_FALSE(m->SetFlag("a"));
    EXPECT_EQ(m->GetListEvent(), nullptr);
    EXPECT_EQ(Text(m->GetNext("a")), "(null)");
}

TEST(SyncMgr, InitialisationFailsCleanlyAndIsRetried) {
    const std::string folder = kovanta::RuntimeFolder();
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);  // not private: refused
    // Nor can the user's cache folder hold the fallback: there is nowhere to meet.
    const std::string notAFolder = kovanta::test::ScratchPath("not-a-folder");
    kovanta::test::WriteFileBytes(notAFolder, "");
    ::setenv("XDG_CACHE_HOME", notAFolder.c_str(), 1);
    Manager m;
    EXPECT_FALSE(m->Initialise());
    EXPECT_EQ(m->GetListEvent(), nullptr);
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    ::setenv("XDG_CACHE_HOME", kovanta::test::Folders().cacheHome.c_str(), 1);
    EXPECT_TRUE(m->Initialise());
    EXPECT_NE(m->GetListEvent(), nullptr);
}

TEST(SyncMgr, ListThatDoesNotFitLeavesTheBlockAsItWas) {
    Manager writer, reader;
    ASSERT_TRUE(writer->Initialise() && reader->Initialise());
    writer->Add("/first.jpg");
    ASSERT_TRUE(writer->Publish());
    HANDLE event = reader->GetListEvent();
    ASSERT_TRUE(reader->Load());
    ASSERT_TRUE(ResetEvent(event));
    writer->Clear();
    for (int i = 0; i < 300; ++i)
        writer->Add(("/album/" + std::string(250, 'x') + std::to_string(i)).c_str());
    EXPECT_FALSE(writer->Publish());
    EXPECT_FALSE(writer->SetFlag("/album/x"));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // nothing signalled
    ASSERT_TRUE(reader->Load());
    EXPECT_EQ(Text(reader->GetNext("/first.jpg")), "(null)");
    EXPECT_EQ(Text(reader->GetPrev("/first.jpg")), "(null)");
    reader->Add("/second.jpg");  // the block still holds the first list only
    EXPECT_EQ(Text(reader->GetNext("/first.jpg")), "/second.jpg");
}

TEST(SyncMgr, ReturnedNamesStayValidUntilClearOrLoad) {
    Manager writer, reader;
    ASSERT_TRUE(writer->Initialise() && reader->Initialise());
    // Short names live inside their string object, long ones on the heap: both must stay put.
    const std::string longName = "/photos/2026/december/holidays/0002.jpg";
    for (const std::string& name : {std::string("/a.jpg"), longName, std::string("/c.jpg")})
        writer->Add(name.c_str());
    ASSERT_TRUE(writer->Publish());
    ASSERT_TRUE(reader->Load());
    const char* next = reader->GetNext("/a.jpg");
    const char* prev = reader->GetPrev(longName.c_str());
    const char* last = reader->GetNext(longName.c_str());
    ASSERT_TRUE(next && prev && last);

    // More calls, and names added on another thread while these are read, leave the texts in
    // place (under AddressSanitizer a moved or freed text is caught here).
    std::thread adder([&] {
        for (int i = 0; i < 2000; ++i) {
            reader->Add(("/p/" + std::to_string(i) + ".jpg").c_str());
            reader->GetNext("/p/1.jpg");
            reader->GetPrev("/c.jpg");
        }
    });
    bool intact = true;
    for (int i = 0; i < 2000; ++i) {
        intact = intact && longName == next && std::strcmp(prev, "/a.jpg") == 0 &&
                 std::strcmp(last, "/c.jpg") == 0;
    }
    adder.join();
    EXPECT_TRUE(intact);
    EXPECT_STREQ(next, longName.c_str());
    EXPECT_STREQ(reader->GetNext("/c.jpg"), "/p/0.jpg");
    EXPECT_STREQ(last, "/c.jpg");

    // A Load replaces the list (and the texts); the new ones read as the new list.
    writer->Clear();
    writer->Add("/x.jpg");
    writer->Add("/y.jpg");
    ASSERT_TRUE(writer->Publish());
    ASSERT_TRUE(reader->Load());
    EXPECT_STREQ(reader->GetNext("/x.jpg"), "/y.jpg");
    EXPECT_EQ(reader->GetNext("/a.jpg"), nullptr);
}

TEST(SyncMgr, ABusySharedLockFailsTheCallInTime) {
    Brevik holder;
    ASSERT_EQ(holder.Ask("hold"), "held");
    Manager m;
    ASSERT_TRUE(m->Initialise());  // opening does not need the lock
    m->Add("/a.jpg");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m->Publish());
    EXPECT_FALSE(m->Load());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(Text(m->GetNext("/x")), "(null)");
    EXPECT_EQ(m->GetFlag("/a.jpg"), 0);
}

TEST(Brevik, PublishInOneProcessLoadInAnother) {
    Brevik viewer;
    ASSERT_EQ(viewer.Ask("init"), "ok");
    EXPECT_EQ(viewer.Ask("same"), "same");
    viewer.Publish({"/album/one.jpg", "/album/two with blank.jpg", "/album/three.jpg"});

    // An editor started now finds the list loaded at once.
    Brevik editor;
    ASSERT_EQ(editor.Ask("init"), "ok");
    EXPECT_EQ(editor.Ask("next /album/one.jpg"), "/album/two with blank.jpg");
    EXPECT_EQ(editor.Ask("prev /album/three.jpg"), "/album/two with blank.jpg");
    EXPECT_EQ(editor.Ask("prev /album/one.jpg"), "(null)");
    EXPECT_EQ(editor.Ask("next /album/three.jpg"), "(null)");
    EXPECT_EQ(editor.Ask("next /ALBUM/one.jpg"), "(null)");

    // A later publication reaches it through the list event.
    EXPECT_EQ(editor.Ask("reset"), "reset");
    EXPECT_EQ(editor.Ask("wait 0"), "timeout");
    editor.Send("wait 10000");
    viewer.Publish({"/album/three.jpg", "/album/one.jpg"});
    EXPECT_EQ(editor.Answer(), "signalled");
    EXPECT_EQ(editor.Ask("load"), "1");
    EXPECT_EQ(editor.Ask("reset"), "reset");
    EXPECT_EQ(editor.Ask("next /album/three.jpg"), "/album/one.jpg");
    EXPECT_EQ(editor.Ask("next /album/one.jpg"), "(null)");

    // An empty publication empties the reader's list.
    viewer.Publish({});
    EXPECT_EQ(editor.Ask("wait 5000"), "signalled");
    EXPECT_EQ(editor.Ask("load"), "1");
    EXPECT_EQ(editor.Ask("next /album/three.jpg"), "(null)");
}

TEST(Brevik, EveryReaderSeesEveryPublication) {
    Brevik viewer, first, second;
    for (Brevik* p : {&viewer, &first, &second}) ASSERT_EQ(p->Ask("init"), "ok");
    for (Brevik* reader : {&first, &second}) EXPECT_EQ(reader->Ask("reset"), "reset");
    viewer.Publish({"/a.jpg", "/b.jpg"});
    // The first reader loads and resets; the second still learns of the publication.
    EXPECT_EQ(first.Ask("wait 5000"), "signalled");
    EXPECT_EQ(first.Ask("load"), "1");
    EXPECT_EQ(first.Ask("reset"), "reset");
    EXPECT_EQ(first.Ask("wait 0"), "timeout");
    EXPECT_EQ(second.Ask("wait 5000"), "signalled");
    EXPECT_EQ(second.Ask("load"), "1");
    EXPECT_EQ(second.Ask("next /a.jpg"), "/b.jpg");

    // A publication between a reader's load and its reset is not lost.
    EXPECT_EQ(first.Ask("load"), "1");
    viewer.Publish({"/c.jpg", "/d.jpg"});
    EXPECT_EQ(first.Ask("reset"), "reset");
    EXPECT_EQ(first.Ask("wait 0"), "signalled");
    EXPECT_EQ(first.Ask("load"), "1");
    EXPECT_EQ(first.Ask("reset"), "reset");
    EXPECT_EQ(first.Ask("wait 0"), "timeout");
    EXPECT_EQ(first.Ask("next /c.jpg"), "/d.jpg");
}

TEST(Brevik, PublisherKilledHoldingTheLock) {
    Brevik reader;
    ASSERT_EQ(reader.Ask("init"), "ok");
    {
        Brevik publisher;
        ASSERT_EQ(publisher.Ask("init"), "ok");
        publisher.Publish({"/x.jpg", "/y.jpg"});
        // It dies half-way through the next write: lock held, count written, entries not.
        ASSERT_EQ(publisher.Ask("hold"), "held");
        ASSERT_EQ(publisher.Ask("corrupt"), "corrupted");
        publisher.Kill();
    }
    // The lock is usable again; the half-written block is refused and left empty.
    EXPECT_EQ(reader.Ask("load"), "0");
    EXPECT_EQ(reader.Ask("load"), "1");
    EXPECT_EQ(reader.Ask("next /x.jpg"), "(null)");
    Brevik next;
    ASSERT_EQ(next.Ask("init"), "ok");
    next.Publish({"/p.jpg", "/q.jpg"});
    EXPECT_EQ(reader.Ask("load"), "1");
    EXPECT_EQ(reader.Ask("next /p.jpg"), "/q.jpg");
}

TEST(Brevik, StaleBlockOfGoneProcessesStartsEmpty) {
    {
        Brevik viewer;
        ASSERT_EQ(viewer.Ask("init"), "ok");
        viewer.Publish({"/old/1.jpg", "/old/2.jpg"});
        viewer.Quit();
    }
    {
        Brevik crashed;
        ASSERT_EQ(crashed.Ask("init"), "ok");
        crashed.Kill();
    }
    Brevik editor;
    ASSERT_EQ(editor.Ask("init"), "ok");
    EXPECT_EQ(editor.Ask("next /old/1.jpg"), "(null)");
    EXPECT_EQ(editor.Ask("load"), "1");
    EXPECT_EQ(editor.Ask("next /old/1.jpg"), "(null)");
    EXPECT_EQ(editor.Ask("wait 0"), "timeout");
}

TEST(Brevik, ObjectsArePrivateToTheUser) {
    Brevik viewer;
    ASSERT_EQ(viewer.Ask("init"), "ok");
    const std::string folder = kovanta::RuntimeFolder();
    for (const char* file :
         {"shm.359ED099-2A30-4cc1-A615-62B3C4E22F3F", "mutex.3114F157-B500-481a-ADA9-2D2C000CBC90",
          "event.716C7995-CF42-4a56-A70D-49F740F4D128",
          "event.3E3A80D4-3DA0-4980-AC1A-58E1B19C8157"}) {
        struct stat st;
        ASSERT_EQ(::stat((folder + "/" + file).c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
        EXPECT_EQ(st.st_uid, ::geteuid()) << file;
    }
}

TEST(Brevik, LibraryExportsOnlyGetSyncMgr) {
    void* library = ::dlopen(BREVIK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    EXPECT_NE(::dlsym(library, "GetSyncMgr"), nullptr);
    // Neither the manager nor the layers it carries are visible.
    for (const char* hidden : {"_ZN8CSyncMgr4LoadEv", "_ZN7kovanta13RuntimeFolderB5cxx11Ev",
                               "_Z19WaitForSingleObjectPvj", "_Z12GetLastErrorv"}) {
        EXPECT_EQ(::dlsym(library, hidden), nullptr) << hidden;
    }
    ::dlclose(library);
}

}  // namespace
