# Builds a target that must not build and checks that the build refused it with the expected
# message. Run as: cmake -DBUILD=<build folder> -DTARGET=<target> -DMENSAJE=<regex> -P espera_fallo.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
                RESULT_VARIABLE r OUTPUT_VARIABLE salida ERROR_VARIABLE salida)
if(r EQUAL 0)
  message(FATAL_ERROR "${TARGET} was built: the layer's guard let it through")
endif()
if(NOT salida MATCHES "${MENSAJE}")
  message(FATAL_ERROR "${TARGET} failed, but not at the layer's guard:\n${salida}")
endif()
string(REGEX MATCH "[^\n]*${MENSAJE}[^\n]*" linea "${salida}")
message(STATUS "refused: ${linea}")
