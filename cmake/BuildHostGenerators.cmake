# cmake -DSOURCE=<source> -DHOST=<build folder> -DTARGETS=<targets> -DDATA=<targets>
#       -DSTAMPS=<folder> -P BuildHostGenerators.cmake
# Builds the generators a sanitized build takes from the optimised build folder HOST
# (cmake/HostGenerators.cmake), and the data they make there (the DATA targets), configuring HOST
# first as an optimised build when it has never been configured; then touches
# STAMPS/<target>.stamp for each program newer than its stamp, which copies its data again.
if(NOT EXISTS "${HOST}/CMakeCache.txt")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${HOST}" -G Ninja -DCMAKE_BUILD_TYPE=Release
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Configuring the host build ${HOST} failed")
    endif()
endif()
set(arguments "")
foreach(target IN LISTS TARGETS DATA)
    list(APPEND arguments --target "${target}")
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${HOST}" ${arguments} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Building the generators in the host build ${HOST} failed")
endif()
file(MAKE_DIRECTORY "${STAMPS}")
foreach(target IN LISTS TARGETS)
    set(program "${HOST}/tools/${target}/${target}")
    set(stamp "${STAMPS}/${target}.stamp")
    if(NOT EXISTS "${program}")
        message(FATAL_ERROR "The host build ${HOST} has no ${program}")
    endif()
    if(NOT EXISTS "${stamp}" OR "${program}" IS_NEWER_THAN "${stamp}")
        file(TOUCH "${stamp}")
    endif()
endforeach()
