# Runs the layer check over a small app whose sources cross the layers with angle-bracket
# includes, and checks that it refuses each. Run as: cmake -DCAPAS=<capas.cmake> -DAPP=<folder> -P espera_cruces.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DAPP=${APP} -P ${CAPAS} RESULT_VARIABLE r OUTPUT_VARIABLE salida ERROR_VARIABLE salida)
if(r EQUAL 0)
  message(FATAL_ERROR "the layer check let the crossings through")
endif()
foreach(falta "inventory/pantalla.cpp: #include \"docstore/docstore.h\": only the store talks to the database"
              "core/regla.cpp: #include \"ui/dialogo.h\": the core library includes the ui layer")
  string(FIND "${salida}" "${falta}" i)
  if(i LESS 0)
    message(FATAL_ERROR "not refused: ${falta}\n${salida}")
  endif()
endforeach()
message(STATUS "refused both")
