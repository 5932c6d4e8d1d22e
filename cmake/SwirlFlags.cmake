# Compiler flags shared by every target.
# -ffp-contract=off keeps floating-point results identical on every machine:
# no multiply-add is fused behind our back.
add_compile_options(-Wall -Wextra -ffp-contract=off)
set(CMAKE_CXX_FLAGS_RELEASE "-O2" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELEASE "-O2" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g" CACHE STRING "" FORCE)

if(SWIRL_SANITIZE)
  # -O1 and line tables (-g1) are what the sanitizers need for reports with
  # file and line at a reasonable speed; they compile about twice as fast as
  # -O2 with full debug information, which matters most under two cores.
  add_compile_options(-fsanitize=${SWIRL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all -O1 -g1)
  add_link_options(-fsanitize=${SWIRL_SANITIZE})
endif()
