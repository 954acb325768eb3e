// The signals a process the program starts finds as a shell would give them
// to it: the program may run with SIGPIPE ignored (the display's connection
// and the print library ignore it) and may have been started with SIGXFSZ
// ignored, and a child inheriting that would write on into a closed pipe or
// past the file-size limit instead of ending as it expects to.
#pragma once

#include <spawn.h>

namespace plat {

// Makes `attr` (to be given to posix_spawn) start the child with SIGPIPE
// and SIGXFSZ at their default dispositions. 0, or the errno of the
// failure (`attr` is then not initialised); the caller destroys it.
int ChildSignalAttributes(posix_spawnattr_t& attr);

}  // namespace plat
