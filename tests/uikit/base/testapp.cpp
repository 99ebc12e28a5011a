/*
 * Holds a CWinApp behind a unique_ptr and reads or replaces its name pointer directly; the
 * destructor is defined here, where CWinApp is complete.
 */
#include "tests/uikit/base/testapp.h"

#include "platform/ui/winapp.h"

namespace kovanta::test {

TestApplication::TestApplication(const char* name) : app_(std::make_unique<CWinApp>(name)) {}

TestApplication::~TestApplication() = default;

std::string TestApplication::Name() const {
    return app_->m_pszAppName ? app_->m_pszAppName : "<null>";
}

void TestApplication::SetName(const char* name) {
    app_->m_pszAppName = name;
}

}  // namespace kovanta::test
