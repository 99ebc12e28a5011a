/*
 * Keeps the process's one services pointer, which is never null: it starts at the do-nothing
 * object, and passing nullptr returns it there.
 */
#include "browser/browserservices.h"

namespace {

CNoBrowserServices g_noServices;
IBrowserServices* g_services = &g_noServices;

}  // namespace

namespace kovanta {

IBrowserServices* SetBrowserServices(IBrowserServices* services) {
    IBrowserServices* previous = g_services;
    g_services = services ? services : &g_noServices;
    return previous;
}

IBrowserServices& BrowserServices() { return *g_services; }

}  // namespace kovanta
