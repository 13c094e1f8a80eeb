# cmake -DWORK=<dir> -P run.cmake: configures the tree of this folder once per case and checks
# that the build takes the allowed links and refuses the others with a message that names them.
cmake_minimum_required(VERSION 3.25)
set(cases
  "allowed|0|-"
  "other_folder|1|b \\(b\\) links a_impl, private to a"
  "public|1|a \\(a\\) passes a_impl on")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 fails)
  list(GET entry 2 message)
  file(REMOVE_RECURSE ${WORK}/${name})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK}/${name} -DCASE=${name}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE_RECURSE ${WORK}/${name})
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(fails AND rc EQUAL 0)
    message(FATAL_ERROR "${name}: the build took a private link")
  elseif(NOT fails AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the build refused an allowed link:\n${err}")
  elseif(fails AND NOT err MATCHES "${message}")
    message(FATAL_ERROR "${name}: the refusal does not name the link:\n${err}")
  endif()
endforeach()
