# Compiler flags shared by every target.
# -ffp-contract=off keeps floating-point results identical on every machine:
# no multiply-add is fused behind our back.
add_compile_options(-Wall -Wextra -ffp-contract=off)
set(CMAKE_CXX_FLAGS_RELEASE "-O2" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELEASE "-O2" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g" CACHE STRING "" FORCE)

if(SWIRL_SANITIZE)
  # Line tables (-g1) are all a sanitizer's report needs, and compile much
  # faster than full debug information.
  add_compile_options(-fsanitize=${SWIRL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all -g1)
  add_link_options(-fsanitize=${SWIRL_SANITIZE})
endif()
