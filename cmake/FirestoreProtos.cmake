# C++ for the document store's v1 interface, generated at build time from the .proto files that npm's
# @google-cloud/firestore ships (installed into the build by scripts/install-peers.sh).
set(ZELVO_FIRESTORE_PROTOS_DIR "${CMAKE_BINARY_DIR}/peers/node_modules/@google-cloud/firestore/build/protos"
  CACHE PATH "Folder holding google/firestore/v1/*.proto and the protos they import")
if(NOT EXISTS "${ZELVO_FIRESTORE_PROTOS_DIR}/google/firestore/v1/firestore.proto")
  message(FATAL_ERROR "The document store's interface definitions are missing from ${ZELVO_FIRESTORE_PROTOS_DIR}: "
    "run scripts/install-peers.sh ${CMAKE_BINARY_DIR}/peers (or set ZELVO_FIRESTORE_PROTOS_DIR)")
endif()

pkg_check_modules(GRPCPP REQUIRED IMPORTED_TARGET grpc++)
pkg_check_modules(PROTOBUF REQUIRED IMPORTED_TARGET protobuf)
find_program(PROTOC_EXECUTABLE protoc REQUIRED)
find_program(GRPC_CPP_PLUGIN grpc_cpp_plugin REQUIRED)
find_path(PROTOBUF_WELL_KNOWN_DIR google/protobuf/timestamp.proto PATHS /usr/include REQUIRED)

set(_proto_names
  google/firestore/v1/aggregation_result google/firestore/v1/bloom_filter google/firestore/v1/common
  google/firestore/v1/document google/firestore/v1/explain_stats google/firestore/v1/firestore
  google/firestore/v1/pipeline google/firestore/v1/query google/firestore/v1/query_profile
  google/firestore/v1/write
  google/api/annotations google/api/client google/api/field_behavior google/api/http
  google/api/launch_stage google/api/resource google/api/routing
  google/rpc/status google/type/latlng)
set(_gen_dir "${CMAKE_BINARY_DIR}/generated/protos")
set(_gen_sources "")
set(_proto_files "")
foreach(name ${_proto_names})
  list(APPEND _proto_files "${ZELVO_FIRESTORE_PROTOS_DIR}/${name}.proto")
  list(APPEND _gen_sources "${_gen_dir}/${name}.pb.cc" "${_gen_dir}/${name}.pb.h")
endforeach()
list(APPEND _gen_sources "${_gen_dir}/google/firestore/v1/firestore.grpc.pb.cc"
  "${_gen_dir}/google/firestore/v1/firestore.grpc.pb.h")
list(TRANSFORM _proto_names APPEND ".proto" OUTPUT_VARIABLE _proto_args)

# The well-known types come from the system's protobuf (its library holds their code).
add_custom_command(OUTPUT ${_gen_sources}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_gen_dir}
  COMMAND ${PROTOC_EXECUTABLE} -I${PROTOBUF_WELL_KNOWN_DIR} -I${ZELVO_FIRESTORE_PROTOS_DIR}
    --cpp_out=${_gen_dir} ${_proto_args}
  COMMAND ${PROTOC_EXECUTABLE} -I${PROTOBUF_WELL_KNOWN_DIR} -I${ZELVO_FIRESTORE_PROTOS_DIR}
    --grpc_out=${_gen_dir} --plugin=protoc-gen-grpc=${GRPC_CPP_PLUGIN} google/firestore/v1/firestore.proto
  DEPENDS ${_proto_files}
  COMMENT "Generating the document store's v1 interface"
  VERBATIM)

add_library(firestore_v1_protos STATIC ${_gen_sources})
target_include_directories(firestore_v1_protos SYSTEM PUBLIC ${_gen_dir})
target_link_libraries(firestore_v1_protos PUBLIC PkgConfig::GRPCPP PkgConfig::PROTOBUF)
set_target_properties(firestore_v1_protos PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
