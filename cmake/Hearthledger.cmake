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
