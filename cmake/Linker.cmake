# Links with LLVM's lld when it is installed (Debian package lld, in tools/deps.sh): it links a
# sanitiser test executable in well under half the time of the default linker, which matters
# most after touching one engine file, when every test executable relinks.
# -DBAYPARK_LLD=OFF keeps the compiler's default linker.
option(BAYPARK_LLD "Link with lld when it is available" ON)
if(BAYPARK_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld BAYPARK_HAVE_LLD)
  if(BAYPARK_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
