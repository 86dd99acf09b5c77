# One library per source folder, and only what it declares is visible to it.
#
#   tovaru_folder(<folder> [USES folders...] [USES_PRIVATELY folders...]
#                 [LINKS targets...] [LINKS_PRIVATELY targets...] [SOURCES extra...])
#
# makes tovaru_<folder with / as _> from src/<folder>/*.cpp (an interface
# library when there are none). Its headers are reached through an include
# root of its own, which holds links to the folder's headers and nothing else
# (not those of its subfolders), so that a file can include a header only of
# its own folder and of the folders its library declares: an include of any
# other folder does not compile. USES are folders its headers include (they
# pass on to whoever uses this one); USES_PRIVATELY those only its sources do.
set(TOVARU_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

function(tovaru_folder_target folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} tovaru_${name} PARENT_SCOPE)
endfunction()

function(tovaru_folder folder)
  cmake_parse_arguments(F "" "" "USES;USES_PRIVATELY;LINKS;LINKS_PRIVATELY;SOURCES" ${ARGN})
  tovaru_folder_target("${folder}" target)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)

  string(REPLACE "/" "_" name "${folder}")
  set(root ${TOVARU_INCLUDE_ROOTS}/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${headers})
    get_filename_component(file_name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${file_name} SYMBOLIC)
  endforeach()

  set(uses)
  foreach(dependency ${F_USES})
    tovaru_folder_target("${dependency}" dependency_target)
    list(APPEND uses ${dependency_target})
  endforeach()
  set(private_uses)
  foreach(dependency ${F_USES_PRIVATELY})
    tovaru_folder_target("${dependency}" dependency_target)
    list(APPEND private_uses ${dependency_target})
  endforeach()

  if(sources OR F_SOURCES)
    add_library(${target} STATIC ${sources} ${F_SOURCES})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${uses} ${F_LINKS} PRIVATE ${private_uses} ${F_LINKS_PRIVATELY})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${uses} ${F_LINKS})
  endif()
endfunction()
