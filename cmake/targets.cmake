# The few kinds of target that the project has.

# strevan_library(<name> SOURCES ... [LINKS ...]): a static library whose headers are named from src/.
function(strevan_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
    add_library(${name} STATIC ${arg_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
endfunction()

# strevan_ship(<target>): makes a program or shared library part of what ./run builds and installs.
function(strevan_ship target)
    add_dependencies(program ${target})
    install(TARGETS ${target} RUNTIME DESTINATION . LIBRARY DESTINATION .)
endfunction()

# strevan_test(<name> LABEL <ctest label> SOURCES ... [LINKS ...]): a GoogleTest program.
function(strevan_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "SOURCES;LINKS")
    add_executable(${name} ${arg_SOURCES})
    # A Replacement must also reach the libraries that the program links only through another.
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON DEFINE_SYMBOL "")
    # Test bodies run once: optimising them only slows the build down.
    target_compile_options(${name} PRIVATE -O0)
    target_link_libraries(${name} PRIVATE ${arg_LINKS} test_support GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        PROPERTIES LABELS ${arg_LABEL})
endfunction()
