# The layering test: every component's files include only from its own folder and from the
# folders of the components it names (plus the header-only folders in VC_HEADER_FOLDERS), and
# the core, the toolbar and the platform keep apart as tests/layers/check_layers.sh says.
# The allowed folders are written to build/layers.txt, one line per component:
#   <folder>[;<folder>...] <TAB> <allowed folder>;...
get_property(vc_components GLOBAL PROPERTY VC_COMPONENTS)
set(vc_layers "")
foreach(component ${vc_components})
  get_target_property(folders ${component} VC_FOLDER)
  get_target_property(uses ${component} VC_USES)
  get_target_property(headers ${component} VC_HEADER_FOLDERS)
  set(allowed ${folders})
  foreach(used ${uses})
    if(TARGET ${used})
      get_target_property(used_folders ${used} VC_FOLDER)
      if(used_folders)
        list(APPEND allowed ${used_folders})
      endif()
    endif()
  endforeach()
  if(headers)
    list(APPEND allowed ${headers})
  endif()
  string(APPEND vc_layers "${folders}\t${allowed}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${vc_layers}")

add_test(NAME Layers.IncludesFollowTheComponents
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/layers/check_layers.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/layers.txt)
# The check itself, on a copy of the sources with a fault put in for each rule.
add_test(NAME Layers.TheCheckCatchesEachFault
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/layers/check_layers_test.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/layers.txt)
