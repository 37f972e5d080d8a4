# cmake -DSOURCE=<source> -DHOST=<build folder> -DTARGETS=<targets> -P BuildHostGenerators.cmake
# Builds the generators a sanitized build runs (cmake/HostGenerators.cmake) in the optimised build
# folder HOST, configuring it first as an optimised build when it has never been configured.
if(NOT EXISTS "${HOST}/CMakeCache.txt")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${HOST}" -G Ninja -DCMAKE_BUILD_TYPE=Release
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Configuring the host build ${HOST} failed")
    endif()
endif()
set(arguments "")
foreach(target IN LISTS TARGETS)
    list(APPEND arguments --target "${target}")
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${HOST}" ${arguments} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Building the generators in the host build ${HOST} failed")
endif()
