// The host's C function interface, as one list.
//
// Every function the host exports to its plug-ins appears here once, in the order a plug-in
// binds them. Each entry is X(kind, name, return type, parameter list), where kind is CALLED for
// the 21 functions plug-ins actually use and UNCALLED for the rest (which take and return
// nothing meaningful: the stand-in host answers 0 and logs that it does not provide them).
//
// Use it with an X-macro, for example to declare pointer types:
//   #define DECLARE(kind, name, ret, params) using name##_fn = ret(*) params;
//   ZV_FUNCTIONS(DECLARE)
#pragma once

// The number of X entries in ZV_FUNCTIONS, with CALLED and UNCALLED taken together: 21 + 129 =
// 150. The value is written by hand and nothing here derives it from the list, so adding or
// removing an entry means changing it as well. Expanding the list with an X that yields +1 per
// entry, after a leading 0, gives the same 150 and can serve as a compile-time check.
#define ZV_FUNCTION_COUNT 150

// Entries are separated by whitespace alone, so the macro passed as X has to supply its own
// semicolons or commas. The parameter list keeps its parentheses, which makes it a single macro
// argument even when it holds commas; the DECLARE example turns zvGetDocumentType into using
// zvGetDocumentType_fn = int(*) (int index);. Because kind is a bare token, X can paste it to pick
// a different expansion for CALLED and UNCALLED. The backslashes join everything into one logical
// line, so a // comment inside the list would swallow the entries after it. Inserting an entry in
// the middle shifts the binding position of all later ones.
#define ZV_FUNCTIONS(X) \
    X(CALLED, zvGetVersionOfHalvernZV, void, (int* major, int* minor, int* subMinor)) \
    X(UNCALLED, zvGetHalvernZVPath, int, (void)) \
    X(UNCALLED, zvGetPluginsPath, int, (void)) \
    X(CALLED, zvShowLogPane, void, (void)) \
    X(UNCALLED, zvShowLogTab, int, (void)) \
    X(CALLED, zvLogText, void, (const char* text)) \
    X(CALLED, zvMessageBox, void, (const char* text)) \
    X(UNCALLED, zvYesNoMessageBox, int, (void)) \
    X(UNCALLED, zvGetIntegerInput, int, (void)) \
    X(UNCALLED, zvGetFloatInput, int, (void)) \
    X(UNCALLED, zvGetTextInput, int, (void)) \
    X(UNCALLED, zvGetOpenFileName, int, (void)) \
    X(UNCALLED, zvGetSaveFileName, int, (void)) \
    X(UNCALLED, zvUpdateActiveWindow, int, (void)) \
    X(UNCALLED, zvShowBusyCursor, int, (void)) \
    X(UNCALLED, zvStopBusyCursor, int, (void)) \
    X(CALLED, zvGetNumberOfDocsInWorkspace, int, (void)) \
    X(CALLED, zvGetDocumentType, int, (int index)) \
    X(CALLED, zvGetDocumentTypeName, const char*, (int index)) \
    X(CALLED, zvGetIDOfCurrentDocument, int, (void)) \
    X(CALLED, zvSetAsCurrentDocument, int, (int idOrIndex)) \
    X(UNCALLED, zvCalculateIAMatrix, int, (void)) \
    X(UNCALLED, zvGetTRFParametersFromVolumeToolsDlg, int, (void)) \
    X(UNCALLED, zvGetHeaderOfCurrentFMR, int, (void)) \
    X(UNCALLED, zvSetHeaderOfCurrentFMR, int, (void)) \
    X(UNCALLED, zvGetSTCFloatDataOfCurrentFMR, int, (void)) \
    X(UNCALLED, zvGetSTCIntDataOfCurrentFMR, int, (void)) \
    X(UNCALLED, zvGetSTCDataOfCurrentFMR, int, (void)) \
    X(UNCALLED, zvSaveFMR, int, (void)) \
    X(UNCALLED, zvSaveFMRAndSTC, int, (void)) \
    X(UNCALLED, zvGetScannerPositionHeaderOfCurrentFMR, int, (void)) \
    X(UNCALLED, zvSetScannerPositionHeaderOfCurrentFMR, int, (void)) \
    X(UNCALLED, zvGetHeaderOfCurrentDMR, int, (void)) \
    X(UNCALLED, zvSetHeaderOfCurrentDMR, int, (void)) \
    X(UNCALLED, zvGetDWIFloatDataOfCurrentDMR, int, (void)) \
    X(UNCALLED, zvGetDWIIntDataOfCurrentDMR, int, (void)) \
    X(UNCALLED, zvGetDWIDataOfCurrentDMR, int, (void)) \
    X(UNCALLED, zvConvertDWIFormatOfCurrentDMR, int, (void)) \
    X(UNCALLED, zvSaveDMR, int, (void)) \
    X(UNCALLED, zvSaveDMRAndDWI, int, (void)) \
    X(CALLED, zvGetCurrentVMR, unsigned char*, (int* dimX, int* dimY, int* dimZ)) \
    X(CALLED, zvGetMainHeaderOfCurrentVMR, int, (void* vmrMainHeader)) \
    X(UNCALLED, zvSetMainHeaderOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvGetScannerPositionHeaderOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvSetScannerPositionHeaderOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvGetPastTransformationsHeaderOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvSetPastTransformationsHeaderOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvReframeCurrentVMR, int, (void)) \
    X(UNCALLED, zvGetCrossPositionOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvGetNRVMPsOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvGetNRVMPOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvSetNRVMPParametersOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvLoadNRVMPsToCurrentVMR, int, (void)) \
    X(UNCALLED, zvSaveNRVMPsOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvCreateNRVMPsForCurrentVMR, int, (void)) \
    X(UNCALLED, zvDeleteNRVMPsOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvSetNRVMPsParamsDisplayRange, int, (void)) \
    X(UNCALLED, zvGetARVMPsOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvGetARVMPOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvSetARVMPParametersOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvLoadARVMPsToCurrentVMR, int, (void)) \
    X(UNCALLED, zvSaveARVMPsOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvCreateARVMPsForCurrentVMR, int, (void)) \
    X(UNCALLED, zvDeleteARVMPsOfCurrentVMR, int, (void)) \
    X(CALLED, zvLinkVTCToCurrentVMR, int, (const char* path, int updateDisplay)) \
    X(UNCALLED, zvCreateVTCForCurrentVMR, int, (void)) \
    X(CALLED, zvGetHeaderOfVTCOfCurrentVMR, int, (void* vtcHeader)) \
    X(UNCALLED, zvSetHeaderOfVTCOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvGetVTCOfCurrentVMR, int, (void)) \
    X(CALLED, zvGetVTCFloatDataOfCurrentVMR, float*, (void)) \
    X(CALLED, zvGetVTCIntDataOfCurrentVMR, short*, (void)) \
    X(UNCALLED, zvSetVTCParametersOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvSaveVTCOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvClearMultiVTCAnalysis, int, (void)) \
    X(UNCALLED, zvAddVTCRefForMultiVTCAnalysis, int, (void)) \
    X(UNCALLED, zvGetVoxelTimeCourseOfVTC, int, (void)) \
    X(UNCALLED, zvGetVoxelTimeCourseOfVTCs, int, (void)) \
    X(UNCALLED, zvGetVoxelCoordsTimeCourseOfVTC, int, (void)) \
    X(UNCALLED, zvGetVoxelCoordsTimeCourseOfVTCs, int, (void)) \
    X(UNCALLED, zvGetGLMOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvLoadMaskToCurrentVMR, int, (void)) \
    X(UNCALLED, zvGetMaskOfCurrentVMR, int, (void)) \
    X(UNCALLED, zvGetScene, int, (void)) \
    X(UNCALLED, zvGetCurrentSRF, int, (void)) \
    X(UNCALLED, zvReleaseSRFAccess, int, (void)) \
    X(UNCALLED, zvSaveCurrentSRF, int, (void)) \
    X(UNCALLED, zvSetCurrentSRF, int, (void)) \
    X(UNCALLED, zvLinkMTCToCurrentSRF, int, (void)) \
    X(UNCALLED, zvGetMTCOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvSetMTCParametersOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvCreateMTCForCurrentSRF, int, (void)) \
    X(UNCALLED, zvSaveMTCOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvClearMultiMTCRefsOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvAddMultiMTCRefToCurrentSRF, int, (void)) \
    X(UNCALLED, zvGetVertexTimeCourseOfMTC, int, (void)) \
    X(UNCALLED, zvGetVertexTimeCourseOfAllMTCs, int, (void)) \
    X(UNCALLED, zvGetSMPsOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvGetSMPOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvSetSMPParametersOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvLoadSMPsToCurrentSRF, int, (void)) \
    X(UNCALLED, zvSaveSMPsOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvCreateSMPForCurrentSRF, int, (void)) \
    X(UNCALLED, zvDeleteSMPsOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvOverlaySMPsOnSRF, int, (void)) \
    X(UNCALLED, zvGetSSMOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvLoadSSMToCurrentSRF, int, (void)) \
    X(UNCALLED, zvSaveSSMOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvCreateSSMForCurrentSRF, int, (void)) \
    X(UNCALLED, zvDeleteSSMOfCurrentSRF, int, (void)) \
    X(UNCALLED, zvClearProtocol, int, (void)) \
    X(CALLED, zvLoadProtocol, int, (const char* path)) \
    X(UNCALLED, zvSaveProtocol, int, (void)) \
    X(CALLED, zvGetProtocol, int, (void* protocolRecord)) \
    X(UNCALLED, zvSetProtocol, int, (void)) \
    X(CALLED, zvGetProtocolCondition, int, (int index, void* conditionRecord)) \
    X(UNCALLED, zvAddProtocolCondition, int, (void)) \
    X(UNCALLED, zvAddProtocolConditionInterval, int, (void)) \
    X(UNCALLED, zvClearDesignMatrix, int, (void)) \
    X(UNCALLED, zvAddPredictor, int, (void)) \
    X(UNCALLED, zvSetPredictorValuesFromCondition, int, (void)) \
    X(UNCALLED, zvSetPredictorValuesFromConditionName, int, (void)) \
    X(UNCALLED, zvApplyTwoGammaHRFToPredictor, int, (void)) \
    X(UNCALLED, zvApplyTwoGammaHRFToPredictorWithName, int, (void)) \
    X(UNCALLED, zvApplyBoyntonHRFToPredictor, int, (void)) \
    X(UNCALLED, zvApplyBoyntonHRFToPredictorWithName, int, (void)) \
    X(UNCALLED, zvGetPredictor, int, (void)) \
    X(UNCALLED, zvGetPredictorByName, int, (void)) \
    X(UNCALLED, zvLoadSingleStudyGLMDesignMatrix, int, (void)) \
    X(UNCALLED, zvSaveSingleStudyGLMDesignMatrix, int, (void)) \
    X(CALLED, zvLoadVOIs, int, (const char* path)) \
    X(UNCALLED, zvSaveVOIs, int, (void)) \
    X(CALLED, zvGetVOIs, int, (void* voisRecord)) \
    X(CALLED, zvGetVOI, int*, (int index, void* voiRecord)) \
    X(UNCALLED, zvLoadPOIs, int, (void)) \
    X(UNCALLED, zvSavePOIs, int, (void)) \
    X(UNCALLED, zvGetPOIs, int, (void)) \
    X(UNCALLED, zvGetPOI, int, (void)) \
    X(UNCALLED, zvGetStringParameter, int, (void)) \
    X(UNCALLED, zvGetIntParameter, int, (void)) \
    X(UNCALLED, zvGetFloatParameter, int, (void)) \
    X(UNCALLED, zvSetStringParameter, int, (void)) \
    X(UNCALLED, zvSetIntParameter, int, (void)) \
    X(UNCALLED, zvSetFloatParameter, int, (void)) \
    X(UNCALLED, zvGetDlgStringParameter, int, (void)) \
    X(UNCALLED, zvGetDlgIntegerParameter, int, (void)) \
    X(UNCALLED, zvGetDlgFloatParameter, int, (void)) \
    X(UNCALLED, zvSetDlgStringOutputParameter, int, (void)) \
    X(UNCALLED, zvSetDlgIntegerOutputParameter, int, (void)) \
    X(UNCALLED, zvSetDlgFloatOutputParameter, int, (void)) \
    X(UNCALLED, zvLaunchICADialog, int, (void))
