#!/bin/sh
# wine, with the address space laid out the same at every start.
# Debian's wine64 comes without its preloader, which would hold wine's fixed
# addresses free before anything else is mapped. The loader is linked at
# 0x7d000000 and the kernel starts its heap at a random place in the GiB
# above it, so now and then the heap lies where wine then puts the shared
# user data (0x7ffe0000), and the program ends with exit code 1 before it
# runs ("failed to map the shared user data: c0000018", said only with
# WINEDEBUG=err+virtual). Without the randomisation the heap starts right
# after the loader, 47 MiB below. Children (wineserver, the programs wine
# starts) inherit the layout.
arch=$(uname -m)
if setarch "$arch" --addr-no-randomize true 2>/dev/null; then
  exec setarch "$arch" --addr-no-randomize wine "$@"
fi
# Some containers forbid the personality call; wine then runs as it is.
echo "wine.sh: address space randomisation cannot be turned off here; wine may fail to start now and then" >&2
exec wine "$@"
