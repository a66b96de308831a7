# Warnings and sanitizers shared by every target of the project.
add_library(brisora_options INTERFACE)
target_compile_features(brisora_options INTERFACE cxx_std_20)
target_include_directories(brisora_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(brisora_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)

if(WIN32)
  # The program speaks the ANSI ("A") API in the system's 8-bit code page.
  target_compile_definitions(brisora_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
endif()

option(BRISORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(BRISORA_SANITIZE)
  target_compile_options(brisora_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(brisora_options INTERFACE -fsanitize=address,undefined)
endif()
