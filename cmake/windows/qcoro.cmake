# QCoro for the Windows build: the installed headers (task and signal awaiting are header-level),
# copied into the cross toolchain's cache as QUARNEL_QCORO_INCLUDE.
if(NOT EXISTS "${QUARNEL_QCORO_INCLUDE}/qcoro/qcorotask.h")
  message(FATAL_ERROR "QUARNEL_QCORO_INCLUDE must name the QCoro headers (scripts/windows-toolchain.sh)")
endif()
add_library(QCoro6::Core INTERFACE IMPORTED)
set_target_properties(QCoro6::Core PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${QUARNEL_QCORO_INCLUDE};${QUARNEL_QCORO_INCLUDE}/qcoro;${QUARNEL_QCORO_INCLUDE}/QCoro"
  INTERFACE_LINK_LIBRARIES Qt6::Core)
set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} -fcoroutines")
