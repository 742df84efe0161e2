// The plug-in module exports every statistical helper routine under its C++ name, and the
// exported code is the routine itself.
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Loads the plug-in's shared library at run time and looks routines up by symbol name, as the
// dynamic linker would. The tests share one module handle: the first walks the table of signatures
// and symbols, the second calls a routine through the address it found, and the last requires that
// the kit's plain names are not found.
struct ExportedRoutine {
    const char *signature;
    const char *symbol;
};

// The symbols follow the Itanium C++ mangling, which encodes parameter types: in _Z6t_to_pfm, 6 is
// the length of the name, f is float and m is unsigned long. Changing a parameter type therefore
// needs a new string here, while a changed return type would go unnoticed.
const ExportedRoutine kRoutines[] = {
    {"pearsn_inc(float, float, float&, float&, float&, float&, float&, float&, float&)", "_Z10pearsn_incffRfS_S_S_S_S_S_"},
    {"copy_matrix(float**, float**, int, int, int)", "_Z11copy_matrixPPfS0_iii"},
    {"pearsn_prob(float const*, float const*, unsigned long, float*, float*, float*)", "_Z11pearsn_probPKfS0_mPfS1_S1_"},
    {"free_c3tensor(unsigned char***, long, long, long, long, long, long)", "_Z13free_c3tensorPPPhllllll"},
    {"select_ushort(unsigned long, unsigned long, unsigned short*)", "_Z13select_ushortmmPt"},
    {"matrix_transpose(float**, float**, int, int)", "_Z16matrix_transposePPfS0_ii"},
    {"matrix_matrix_mult(float**, float**, float**, int, int, int)", "_Z18matrix_matrix_multPPfS0_S0_iii"},
    {"matrix_vector_mult(float**, float const*, float*, int, int)", "_Z18matrix_vector_multPPfPKfS_ii"},
    {"vector_vector_mult(float const*, float const*, int)", "_Z18vector_vector_multPKfS0_i"},
    {"diagmatrix_matrix_mult(float const*, float**, int, int)", "_Z22diagmatrix_matrix_multPKfPPfii"},
    {"fast_matrix_matrix_mult(float**, float**, float**, int, int, int, bool, bool)", "_Z23fast_matrix_matrix_multPPfS0_S0_iiibb"},
    {"getInverseMatrixUsingSVD(float**, float**, int)", "_Z24getInverseMatrixUsingSVDPPfS0_i"},
    {"transposematrix_matrix_mult(float**, float**, int, int)", "_Z27transposematrix_matrix_multPPfS0_ii"},
    {"betai(float, float, float)", "_Z5betaifff"},
    {"F_to_p(float, unsigned long, unsigned long)", "_Z6F_to_pfmm"},
    {"betacf(double, double, double)", "_Z6betacfddd"},
    {"gammln(double)", "_Z6gammlnd"},
    {"p_to_F(float, unsigned long, unsigned long)", "_Z6p_to_Ffmm"},
    {"p_to_r(float, unsigned long)", "_Z6p_to_rfm"},
    {"p_to_t(float, unsigned long)", "_Z6p_to_tfm"},
    {"p_to_z(float)", "_Z6p_to_zf"},
    {"pearsn(float const*, float const*, unsigned long, float*, float*, float*)", "_Z6pearsnPKfS0_mPfS1_S1_"},
    {"r_to_p(float, unsigned long)", "_Z6r_to_pfm"},
    {"svdcmp(float**, int, int, float*, float**)", "_Z6svdcmpPPfiiS_S0_"},
    {"t_to_p(float, unsigned long)", "_Z6t_to_pfm"},
    {"c3tensor(long, long, long, long, long, long)", "_Z8c3tensorllllll"},
    {"regr_inc(float, float, float&, float&, float&, float&, float&, float&, float&, float&, float&)", "_Z8regr_incffRfS_S_S_S_S_S_S_S_"},
};

void *plugin_module()
{
    // The static runs dlopen once and keeps its result, even a null one, for the whole process.
    // RTLD_NOW resolves undefined functions at load time, so an unresolved one fails here rather
    // than at a later call.
    static void *module = dlopen(PLEXUM_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    return module;
}

TEST(PluginExports, EveryRoutineIsExported)
{
    void *module = plugin_module();
    // The test must stop on null: on Linux a null handle means RTLD_DEFAULT, and the lookups would
    // search the test program instead of the module.
    ASSERT_NE(module, nullptr) << dlerror();
    for (const ExportedRoutine &r : kRoutines)
        EXPECT_NE(dlsym(module, r.symbol), nullptr) << r.signature;
}

TEST(PluginExports, ExportedConversionComputes)
{
    void *module = plugin_module();
    ASSERT_NE(module, nullptr) << dlerror();
    using TToP = float (*)(float, unsigned long);
    // dlsym returns an untyped address, so nothing checks that this pointer type matches the
    // routine; keep it in step with the symbol.
    auto t_to_p = reinterpret_cast<TToP>(dlsym(module, "_Z6t_to_pfm"));
    ASSERT_NE(t_to_p, nullptr);
    // With one degree of freedom the two-tailed probability is 1 - (2 / pi) * atan(t), which is
    // 0.5 at t = 1.
    EXPECT_NEAR(t_to_p(1.0f, 1), 0.5f, 1e-6f);
}

TEST(PluginExports, KitRoutinesStayInside)
{
    void *module = plugin_module();
    ASSERT_NE(module, nullptr) << dlerror();
    // dlsym also searches the libraries the module depends on, so one of those exporting such a
    // name would fail this test too.
    for (const char *name : {"nrerror", "vector", "matrix", "free_vector", "free_matrix"})
        EXPECT_EQ(dlsym(module, name), nullptr) << name;
}

}  // namespace
