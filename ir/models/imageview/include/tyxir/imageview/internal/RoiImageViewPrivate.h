#pragma once
// The state of the image view, which its public header keeps out of sight: the picture and its
// orientation, zoom and pan, the pointer gesture under way, the bad-pixel picker and the drawing
// settings. GUI thread only, as the view itself.
#include "tyxir/imageview/RoiImageView.h"

struct RoiImageView::Private {
    QImage m_image;
    QPoint m_cursorPos;
    QPointF m_hoverPos;
    bool m_preserveAspectRatio = true;
    double m_zoom = 0;
    QPointF m_pan;
    bool m_panAndZoomInitialized = false;
    bool m_showRois = true;
    RoiListModel* m_rois = nullptr;
    bool m_entered = false;
    QPoint m_lastPos;
    QPoint m_editPos;
    QPointF m_panAtPress;
    QRect m_boundsAtPress;
    bool m_panning = false;
    bool m_centerWhenStretched = true;
    EMODE m_mode = EDIT;
    bool m_editing = false;
    int m_editPart = 0;
    QPointer<RoiModel> m_hoverRoi;
    int m_hoverPart = 0;
    QList<QPointF> m_editPoints;
    bool m_autoEditAfterAdd = true;
    bool m_spaceDown = false;
    bool m_drawMinMaxMarkers = false;
    bool m_drawRoiNames = false;
    bool m_badPixelPickerEnabled = false;
    QList<BadPixelInfo> m_badPixels;
    QImage m_badPixelImage;
    bool m_badPixelImageDirty = false;
    QPoint m_badPixelCursor;
    bool m_hFlip = false;
    bool m_vFlip = false;
    int m_angle = 0;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_swapXY = false;
    QSize m_realSize;
    bool m_realSizeSet = false;
    bool m_pipRoiEditorEnabled = false;
    QRect m_pipRoi;
    QRect m_pipRoiAtPress;
    bool m_hoverAddPoint = true;
    QPointer<RoiModel> m_addRemoveRoi;
    // The ROI a gesture edits: ending it when the ROI goes keeps its moves out of other ROIs.
    QPointer<RoiModel> m_editRoi;
    int m_badPixelPickerOwner = 0;
    int m_badPixelPickerTokens = 0;
    QPointF m_rotateCenter;
    double m_rotateStartAngle = 0;
    float m_textOpacity = 0.5f;
    uint m_textPixelSize = 11;
    QRawFont* m_glyphFont = nullptr;
    bool m_drawOnImageStat = true;
    uint m_statTemperaturePrecision = 2;
    uint m_statRadiancePrecision = 4;
    uint m_statCountPrecision = 0;
    RoiModel::ENAME_POS m_defaultNamePos = RoiModel::TOP_LEFT;
    RoiModel::EON_IMAGE_STAT m_defaultOnImageStat = RoiModel::STAT_NONE;
    bool m_autoFocusRoiVisible = false;
    QRect m_autoFocusRoi;
};
