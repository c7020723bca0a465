# The shipped Windows programs: code placed so that the linker can drop what nothing calls,
# symbols kept beside the program (NAME.exe.debug, for crash analysis) and stripped from it,
# and the linker's map (NAME.exe.map), from which bench/exe_size.sh shows what takes the space.
# No link-time optimisation: mingw-w64's GCC 12 fails inside it on this code.
add_compile_options(-ffunction-sections -fdata-sections)

function(population_strip target)
  target_link_options(${target} PRIVATE -Wl,--gc-sections "-Wl,-Map,$<TARGET_FILE:${target}>.map")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}>
            $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
