# The shipped Windows programs: code placed so that the linker can drop what nothing calls,
# symbols kept beside the program (NAME.exe.debug, for crash analysis) and stripped from it,
# and the linker's map (NAME.exe.map), from which bench/exe_size.sh shows what takes the space.
add_compile_options(-ffunction-sections -fdata-sections)

# Link-time optimisation, in one piece: the whole program is optimised and compiled by one
# process at the link (population.exe about 17 % smaller). mingw-w64's GCC 12 fails when it
# splits that work into partitions (an internal error in binds_to_current_def_p, or "two or
# more sections for .gnu.lto_..."): both arise only where partitions are written out and read
# back, a step that -flto-partition=none leaves out.
# Off, the linker's map shows again what each object file brings (bench/exe_size.sh).
option(POPULATION_LTO "Link-time optimisation of the Windows programs" ON)
if(POPULATION_LTO)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)  # GoogleTest's older CMake files too, without a warning
  add_link_options(-flto-partition=none)
endif()

function(population_strip target)
  target_link_options(${target} PRIVATE -Wl,--gc-sections "-Wl,-Map,$<TARGET_FILE:${target}>.map")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}>
            $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
