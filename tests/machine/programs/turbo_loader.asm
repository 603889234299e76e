; A tape loader of the tests' own, for blocks of other timings than the
; firmware's: like the firmware's loader it times the EAR bit's edges in a
; counting loop, with constants for a pilot of 1000 T-state pulses, syncs of
; 300 and bits of two pulses of 400 (0) or 800 (1) T-states.
; In: IX the address, DE the number of bytes. Out: the byte at Result is 1
; when every byte came, 0 when an edge did not; then the processor halts.

Result          equ 7000h
PilotPulses     equ 16      ; pilot pulses in a row that make a pilot tone
LongestSync     equ 16      ; loop counts (about 45 T-states each): a pilot
                            ; pulse counts about 20, a sync pulse 5
ShortestOne     equ 24      ; a 0 bit counts about 16, a 1 bit 33

        org 8000h
        di
        xor a
        in a,(0FEh)
        and 40h
        ld c,a              ; C: the EAR bit as last seen
pilot:  ld h,PilotPulses
pulse:  ld b,0
        call edge
        jr nc,fail
        ld a,b
        cp LongestSync
        jr c,pilot          ; too short for the pilot: start counting again
        dec h
        jr nz,pulse
sync:   ld b,0              ; the pilot goes on until a short pulse
        call edge
        jr nc,fail
        ld a,b
        cp LongestSync
        jr nc,sync
        ld b,0              ; the second sync pulse
        call edge
        jr nc,fail
getbyte: ld l,1                ; a marker bit that falls out after eight bits
getbit: ld b,0
        call edge
        jr nc,fail
        call edge
        jr nc,fail
        ld a,b
        cp ShortestOne
        ccf                 ; carry: a 1 bit
        rl l
        jr nc,getbit
        ld (ix+0),l
        inc ix
        dec de
        ld a,d
        or e
        jr nz,getbyte
        ld a,1
        jr done
fail:   xor a
done:   ld (Result),a
        halt

; Waits for the EAR bit to change, counting the samples in B. Carry set at the
; edge, clear when B runs out first.
edge:   inc b
        jr z,timeout
        in a,(0FEh)
        and 40h
        cp c
        jr z,edge
        ld c,a
        scf
        ret
timeout:
        and a
        ret
