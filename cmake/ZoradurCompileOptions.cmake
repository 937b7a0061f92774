# Compile definitions and warnings shared by every target of the project.
add_library(zoradur_compile_options INTERFACE)
add_library(Zoradur::CompileOptions ALIAS zoradur_compile_options)

target_compile_definitions(zoradur_compile_options INTERFACE
    QT_NO_KEYWORDS
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    ZORADUR_VERSION="${PROJECT_VERSION}")

target_compile_options(zoradur_compile_options INTERFACE -Wall -Wextra -Wpedantic)

if(ZORADUR_WERROR)
    target_compile_options(zoradur_compile_options INTERFACE -Werror)
    target_compile_definitions(zoradur_compile_options INTERFACE
        _GLIBCXX_ASSERTIONS QT_FORCE_ASSERTS)
endif()

if(ZORADUR_SANITIZE)
    target_compile_options(zoradur_compile_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(zoradur_compile_options INTERFACE -fsanitize=address,undefined)
endif()

# Every project target calls this so the definitions above reach it.
function(zoradur_target target)
    target_link_libraries(${target} PRIVATE Zoradur::CompileOptions)
endfunction()

# Fuzz builds instrument every library for coverage, so the fuzzer sees inside the parsers and
# not only the thin targets in fuzz/.
if(ZORADUR_FUZZ)
    target_compile_options(zoradur_compile_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(zoradur_compile_options INTERFACE -fsanitize=address,undefined)
endif()
