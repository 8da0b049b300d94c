# Tests of the layering: a file of a library compiled with that library's include roots must not
# find the headers of a library above it. Each probe is a target left out of the normal build; the
# test builds it and expects the compiler to refuse (or, for the control probe, to accept).
function(offroad_layer_probe name library header expect_refusal)
  if(NOT TARGET ${library})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/layer_probes/${name}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE ${library})
  add_test(NAME Layering.${name} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
  # One build of the tree at a time.
  set_tests_properties(Layering.${name} PROPERTIES RESOURCE_LOCK offroad_build_tree)
  if(expect_refusal)
    set_tests_properties(Layering.${name} PROPERTIES WILL_FAIL TRUE)
  endif()
endfunction()

offroad_layer_probe(layer_probe_physics_sees_core offroad_physics "platform/core/Log.h" FALSE)
offroad_layer_probe(layer_probe_core_sees_no_render offroad_core "platform/render/Mesh.h" TRUE)
offroad_layer_probe(layer_probe_physics_sees_no_frame offroad_physics "frame/records/GameData.h" TRUE)
offroad_layer_probe(layer_probe_vehiclephysics_sees_no_render offroad_vehiclephysics "platform/render/Mesh.h" TRUE)
offroad_layer_probe(layer_probe_ui_sees_no_frame offroad_ui "frame/records/GameData.h" TRUE)
offroad_layer_probe(layer_probe_render_sees_no_vehicle offroad_render "vehicle/VehicleTypes.h" TRUE)
# The libraries that need the document reader only to link do not hand its headers on.
offroad_layer_probe(layer_probe_vehiclephysics_sees_no_content offroad_vehiclephysics "platform/content/Document.h" TRUE)

# Between the game's folders: no include of a higher floor, no circle (tools/check-layout.py), and
# the checker's own cases.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME Layering.FolderIncludes
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/check-layout.py ${PROJECT_SOURCE_DIR})
add_test(NAME Layering.CheckLayoutCases
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tests/tools/check_layout_test.py)

# The game's floors: frame < vehicle < world < garage. Each probe names a real header of the floor
# above, so a refusal means the include root hides it, not that the file is missing.
offroad_layer_probe(layer_probe_frame_sees_frame offroad_frame "frame/records/GameData.h" FALSE)
offroad_layer_probe(layer_probe_frame_sees_no_vehicle offroad_frame "vehicle/assembly/VehicleSpawner.h" TRUE)
offroad_layer_probe(layer_probe_frame_sees_no_world offroad_frame "world/modes/GameSetup.h" TRUE)
offroad_layer_probe(layer_probe_frame_sees_no_garage offroad_frame "garage/menu/Main.h" TRUE)
offroad_layer_probe(layer_probe_vehicle_sees_frame offroad_vehicle "frame/records/GameData.h" FALSE)
offroad_layer_probe(layer_probe_vehicle_sees_no_world offroad_vehicle "world/modes/GameSetup.h" TRUE)
offroad_layer_probe(layer_probe_vehicle_sees_no_world_ground offroad_vehicle "world/ground/TerrainManager.h" TRUE)
offroad_layer_probe(layer_probe_vehicle_sees_no_garage offroad_vehicle "garage/menu/Main.h" TRUE)
offroad_layer_probe(layer_probe_world_sees_vehicle offroad_world "vehicle/assembly/VehicleSpawner.h" FALSE)
offroad_layer_probe(layer_probe_world_sees_no_garage offroad_world "garage/menu/Main.h" TRUE)
offroad_layer_probe(layer_probe_world_sees_no_garage_stand offroad_world "garage/stand/GarageManager.h" TRUE)
offroad_layer_probe(layer_probe_garage_sees_world offroad_garage "world/modes/GameSetup.h" FALSE)
