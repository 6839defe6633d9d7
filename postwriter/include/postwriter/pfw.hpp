#pragma once
// Flat interface of the post-file writer library.
//
// The library keeps at most one open mesh file and one open results file. Mesh header,
// Coordinates and Elements calls go to the mesh target: the mesh file when one is open,
// else the results file. Gauss-point sets, range tables and results always go to the
// results file.
//
// Argument forms: numbers are passed by address; a text is two arguments, the address of
// its first character and the length of the blank-padded field. A field whose first four
// characters are zero bytes is absent; a field holding a zero byte ends there (no
// trimming); otherwise trailing blanks are dropped. Double quotes in names are written as
// single quotes.
//
// Every function returns an int32: 0 success, 1 failure (no file of that role open, a
// line or record not written in full, a file closed twice). Opens return 0, 1 (a file of
// that role is open already), 2 (kind other than 0 plain text, 1 gzip text, 2 gzip
// binary), 4 (the file cannot be opened; nothing stays open) or 5 (the header was not
// written; the file is closed again). Closes return the close status of the stream
// (0, or non-zero when data could not be written), or 1 when no such file is open.
#include <cstdint>

extern "C" {

int32_t pfw_open_mesh_file(const char* name, int32_t name_len, const int32_t* kind);
int32_t pfw_open_results_file(const char* name, int32_t name_len, const int32_t* kind);
int32_t pfw_close_mesh_file();
int32_t pfw_close_results_file();

// element_type: 0 none, 1 Point, 2 Linear, 3 Triangle, 4 Quadrilateral, 5 Tetrahedra,
// 6 Hexahedra, 7 Prism.
int32_t pfw_begin_mesh(const char* name, int32_t name_len, const int32_t* dimension,
                       const int32_t* element_type, const int32_t* nnode);
int32_t pfw_begin_coordinates();
int32_t pfw_write_coordinates(const int32_t* id, const double* x, const double* y,
                              const double* z);
int32_t pfw_end_coordinates();
int32_t pfw_begin_elements();
// nodes: nnode node ids of the last mesh header, then the material number.
int32_t pfw_write_element(const int32_t* id, const int32_t* nodes);
int32_t pfw_end_elements();

int32_t pfw_begin_gauss_points(const char* name, int32_t name_len, const int32_t* element_type,
                               const char* mesh_name, int32_t mesh_name_len,
                               const int32_t* npoints, const int32_t* nodes_included,
                               const int32_t* internal);
int32_t pfw_write_gauss_point(const double* x, const double* y, const double* z);
int32_t pfw_end_gauss_points();

int32_t pfw_begin_range_table(const char* name, int32_t name_len);
int32_t pfw_write_range(const double* lower, const double* upper, const char* name,
                        int32_t name_len);
int32_t pfw_end_range_table();

// location: 0 on nodes, 1 on the Gauss points of the named set, other codes on Gauss points.
int32_t pfw_begin_scalar_result(const char* name, int32_t name_len, const char* analysis,
                                int32_t analysis_len, const double* step,
                                const int32_t* location, const char* gauss_set,
                                int32_t gauss_set_len, const char* range_table,
                                int32_t range_table_len, const char* component,
                                int32_t component_len);
int32_t pfw_begin_vector_result(const char* name, int32_t name_len, const char* analysis,
                                int32_t analysis_len, const double* step,
                                const int32_t* location, const char* gauss_set,
                                int32_t gauss_set_len, const char* range_table,
                                int32_t range_table_len, const char* c1, int32_t c1_len,
                                const char* c2, int32_t c2_len, const char* c3, int32_t c3_len,
                                const char* c4, int32_t c4_len);
int32_t pfw_begin_matrix_result(const char* name, int32_t name_len, const char* analysis,
                                int32_t analysis_len, const double* step,
                                const int32_t* location, const char* gauss_set,
                                int32_t gauss_set_len, const char* range_table,
                                int32_t range_table_len, const char* c1, int32_t c1_len,
                                const char* c2, int32_t c2_len, const char* c3, int32_t c3_len,
                                const char* c4, int32_t c4_len, const char* c5, int32_t c5_len,
                                const char* c6, int32_t c6_len);
int32_t pfw_write_scalar(const int32_t* id, const double* value);
// The binary back end adds the modulus sqrt(x² + y² + z²) as a fourth value.
int32_t pfw_write_vector(const int32_t* id, const double* x, const double* y, const double* z);
// Values in the order xx, yy, zz, xy, yz, xz.
int32_t pfw_write_matrix(const int32_t* id, const double* xx, const double* yy, const double* zz,
                         const double* xy, const double* yz, const double* xz);
int32_t pfw_end_result();

}  // extern "C"
