/* A DLL that needs zlib1.dll at run time: the import check must refuse it. */
#include <zlib.h>

__declspec(dllexport) const char* fixtureZlibVersion (void)
{
    return zlibVersion();
}
