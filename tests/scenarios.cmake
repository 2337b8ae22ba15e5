# Every scenario script under scenarios/ is a test named PREFIX.DIR.NAME: it passes when the
# runner exits 0 (each script checks itself with expect lines). A script whose first line is
# "# exit N" must exit with N instead (the runner's own error cases). RUNNER, when not empty,
# is the program that runs SIM (node for the WebAssembly build).
function(add_scenario_tests prefix sim runner)
  set(dir ${PROJECT_SOURCE_DIR}/tests)
  file(GLOB_RECURSE scripts CONFIGURE_DEPENDS ${dir}/scenarios/*.sim)
  foreach(script ${scripts})
    file(RELATIVE_PATH name ${dir}/scenarios ${script})
    string(REPLACE "/" "." name ${name})
    string(REGEX REPLACE "\\.sim$" "" name ${name})
    add_test(NAME ${prefix}.${name}
      COMMAND ${CMAKE_COMMAND} -DSIM=${sim} -DRUNNER=${runner} -DSCRIPT=${script}
              -P ${dir}/run_scenario.cmake)
  endforeach()
endfunction()
