// An application object for tests whose sources include the resource id headers, made in a
// source of its own (see uikit/base/appservices.h for why).
#pragma once

#include <memory>
#include <string>

class CWinApp;

namespace kovanta::test {

class TestApplication {
public:
    explicit TestApplication(const char* name);
    ~TestApplication();
    // The application's name; "<null>" when it has none.
    std::string Name() const;
    void SetName(const char* name);

private:
    std::unique_ptr<CWinApp> app_;
};

}  // namespace kovanta::test
