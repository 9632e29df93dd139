# Shared build rules for every target of the project.

function(hl_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# A library target for one source folder.
function(hl_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    hl_target_defaults(${name})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# SQLCipher is linked statically and its symbols kept private to the executable, so that a
# plain libsqlite3 loaded into the process (by a plugin, say) cannot take them over and
# silently write an unencrypted file.
add_library(hl_sqlcipher INTERFACE)
find_library(HL_SQLCIPHER_STATIC NAMES libsqlcipher.a REQUIRED)
find_path(HL_SQLCIPHER_INCLUDE NAMES sqlite3.h PATHS /usr/include/sqlcipher NO_DEFAULT_PATH REQUIRED)
target_include_directories(hl_sqlcipher BEFORE INTERFACE ${HL_SQLCIPHER_INCLUDE})
target_compile_definitions(hl_sqlcipher INTERFACE SQLITE_HAS_CODEC)
target_link_libraries(hl_sqlcipher INTERFACE ${HL_SQLCIPHER_STATIC} OpenSSL::Crypto ${CMAKE_DL_LIBS} pthread m)
target_link_options(hl_sqlcipher INTERFACE -Wl,--exclude-libs,libsqlcipher.a)

# A QtTest executable registered with CTest; tests run on the offscreen platform.
function(hl_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    hl_target_defaults(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HL_SOURCE_DIR=${CMAKE_SOURCE_DIR};HL_BINARY_DIR=${CMAKE_BINARY_DIR}"
        TIMEOUT 600)
endfunction()

# A fuzzer of one reader, whose source defines LLVMFuzzerTestOneInput. With HL_FUZZ it is built
# as a libFuzzer executable; with the tests, NAME_replay feeds every file of the corpus folders
# (relative to the source tree) to the same entry point once, as a test.
function(hl_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
    if(HL_FUZZ)
        add_executable(${name} ${ARG_SOURCES})
        hl_target_defaults(${name})
        target_link_libraries(${name} PRIVATE ${ARG_LIBS})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    endif()
    if(HL_BUILD_TESTS)
        add_executable(${name}_replay ${ARG_SOURCES})
        hl_target_defaults(${name}_replay)
        set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        target_link_libraries(${name}_replay PRIVATE hl_fuzzreplay ${ARG_LIBS})
        list(TRANSFORM ARG_CORPUS PREPEND ${CMAKE_SOURCE_DIR}/)
        add_test(NAME ${name}_replay COMMAND ${name}_replay ${ARG_CORPUS})
        set_tests_properties(${name}_replay PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
    endif()
endfunction()
