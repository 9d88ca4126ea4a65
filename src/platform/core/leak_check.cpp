/*
 * Under the address sanitizer, walks the loaded libraries and pins those whose names look like
 * graphics driver parts; otherwise does nothing.
 */
#include "platform/core/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
void KeepGraphicsDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* n = info->dlpi_name;
        if (n && *n &&
            (std::strstr(n, "_dri") || std::strstr(n, "gallium") || std::strstr(n, "LLVM") ||
             std::strstr(n, "mesa") || std::strstr(n, "glapi")))
          dlopen(n, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        // Zero lets dl_iterate_phdr go on to the next library; any other value would end the walk.
        return 0;
      },
      nullptr);
}
#else
void KeepGraphicsDriverLoaded() {}
#endif

}  // namespace engine
